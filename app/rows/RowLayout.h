#pragma once
// The layout of a file list row: a caption (the input path) and 24
// sub-items. Column 0 shows the caption and column k + 1 sub-item k; a
// column of width 0 is hidden and its sub-item is data only.

#include <array>
#include <span>
#include <string>
#include <string_view>

enum TSubItem : int {
    siDuration,       // duration text of the input, or "N/A"
    siFileSize,       // size text of the input
    siOutputName,     // output file name without folder
    siProgress,       // "", "N/A", "<n>%" or "100%"
    siFPS,            // frames per second (hidden)
    siCurrentTime,    // duration text converted so far
    siCurrentSize,    // size text written so far
    siTaskNumber,     // task index + 1 (hidden)
    siFormatCode,     // row format code (hidden)
    siOptionCode,     // row option code (hidden)
    siVideoCodec,     // the row's conversion settings, all hidden, from here on
    siAudioCodec,     // empty or "AUTO" for none
    siAudioChannels,  // empty or "-1" for not set
    siVideoTag,
    siFileExt,
    siFrameSize,     // width "*" height; empty keeps the source size
    siVideoBitrate,  // bit/s; "-1" or "-1000" for not set
    siFrameRate,     // empty keeps the source rate
    siAudioBitrate,  // bit/s; "-1", "-1000" or "-2000" for not set
    siSampleRate,    // Hz; empty, "-1" or "AUTO" for not set
    siAspectRatio,   // "4:3", "16:9", "37:20", "47:20" or empty
    siDisableVideo,  // "True" or "False"
    siTargetType,    // "vcd", "svcd", "dvd" or empty
    siNormType,      // "PAL", "NTSC" or empty
};

inline constexpr int SubItemCount = 24;
inline constexpr int ColumnCount = SubItemCount + 1;

struct TFileListColumn {
    std::string_view Header;
    int Width;  // pixels; 0 = hidden (at most 1 pixel wide)

    bool Shown() const { return Width > 0; }
};

// The 25 columns of lvFiles, in order.
std::span<const TFileListColumn, ColumnCount> FileListColumns();

// Sub-items 10 to 23: what Start converts the row with. Indexed by sub-item.
class TRowSettings {
public:
    static constexpr int First = siVideoCodec;
    static constexpr int Count = SubItemCount - First;

    std::string& operator[](TSubItem item) { return FTexts.at(item - First); }
    const std::string& operator[](TSubItem item) const { return FTexts.at(item - First); }
    bool operator==(const TRowSettings&) const = default;

private:
    std::array<std::string, Count> FTexts;
};

// A whole row as text, the form in which the window copies it into lvFiles.
struct TFileRow {
    std::string Caption;
    std::array<std::string, SubItemCount> SubItems;
    // The output name before numbering (RowExtras.h); empty: sub-item 2.
    std::string OutputNameBase;

    TRowSettings Settings() const;
    void SetSettings(const TRowSettings& settings);
};
