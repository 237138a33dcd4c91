#pragma once
// Encoder-settings rows: for each catalogue key, the output extension and the
// values that the entry gives the working parameters.
//
// Every field has three states: std::nullopt leaves the working parameter as
// it is, an empty text sets it empty, anything else sets that value. The main
// window resets the working parameters before it applies a row, so there a
// left field ends at its reset value; the hidden form applies rows on top of
// whatever was there.

#include <optional>
#include <span>
#include <string_view>

using TSettingText = std::optional<std::string_view>;
using TSettingNumber = std::optional<int>;
using TSettingFlag = std::optional<bool>;

struct TSettingsRow {
    int Key;
    std::string_view OutputExt;  // extension given to the output file name
    TSettingText FileExt;
    TSettingText VideoCodec;
    TSettingText VideoTag;
    TSettingText FrameRate;
    TSettingText FrameSize;
    TSettingText FrameAspectRatio;
    TSettingNumber VideoBitrate;
    TSettingText AudioCodec;
    TSettingText AudioChannels;
    TSettingText AudioSampleRate;
    TSettingNumber AudioBitrate;
    TSettingText AudioVolume;
    TSettingText FileFormat;
    TSettingText NormType;
    TSettingText TargetType;
    TSettingText CopyTimestamp;
    TSettingText VideoFilters;
    TSettingFlag DisableVideo;
};

// Rows that both forms use, in key order. The hidden form's own table keeps
// the rows of its entries 409 to 413 under the keys 410 to 414; they are
// stored here under the entries they describe, where the main window has them.
std::span<const TSettingsRow> SharedSettingsRows();
// The main window's rows for the keys where it differs from the hidden form
// (206, 211 and 408), in key order.
std::span<const TSettingsRow> MainOnlySettingsRows();
