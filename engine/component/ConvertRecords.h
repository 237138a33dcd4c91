#pragma once
// The option and event records through which the conversion component talks
// to its users, with their defaults and the option text format, and the
// error codes its failures carry.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/common/ErrorCodes.h"

class TBitmap;
class TCustomFFmpegVCL;

// FFmpeg's no-timestamp value: the absence of a time.
inline constexpr int64_t NOTIME = INT64_MIN;

// Days since 30 December 1899 at midnight; the fraction is the time of day.
using TDateTime = double;

enum TOptionTargetType { ttIgnore, ttVCD, ttSVCD, ttDVD };
enum TOptionNormType { ntAuto, ntPAL, ntNTSC };
// The subrange ntPAL..ntNTSC, stored as the same value.
using TOptionNormDefault = TOptionNormType;

struct TInputOptions {
    std::string FileName;
    std::string FileFormat;
    int64_t TimeStart = NOTIME;
    int ProgramID = -1;
    std::string ExtOptions;
    int Tag = 0;
    void* Data = nullptr;

    bool operator==(const TInputOptions&) const = default;
};
using PInputOptions = TInputOptions*;

// Metadata of one output file.
struct TStreamInfo {
    TDateTime TimeStamp = -1.0;  // 0 = when the output is set, < 0 = none
    int Year = -1;
    int Track = -1;
    std::string Title;
    std::string Author;
    std::string Copyright;
    std::string Comment;
    std::string Album;
    std::string Genre;

    bool operator==(const TStreamInfo&) const = default;
};

// Numbers at -1 mean "not set"; the component passes most of them on only
// when they are greater than 0.
struct TOutputOptions {
    std::string FileName;
    std::string FileExt;
    std::string FileFormat;
    int PacketSize = -1;
    int MuxRate = -1;
    float MuxDelay = -1.0f;
    float MuxPreload = -1.0f;
    std::string AudioCodec;
    std::string AudioPreset;
    bool DisableAudio = false;
    int AudioVolume = -1;
    int AudioChannels = -1;
    int AudioSampleRate = -1;
    int AudioBitrate = -1;
    int AudioBitRateTolerance = -1;
    std::string AudioLanguage;
    int AudioSyncMethod = 0;
    std::string AudioTag;
    std::string VideoCodec;
    std::string VideoPreset;
    bool DisableVideo = false;
    std::string FrameRate;
    std::string FrameSize;
    std::string FrameAspectRatio;
    int CropTop = -1;
    int CropBottom = -1;
    int CropLeft = -1;
    int CropRight = -1;
    int GroupPictureSize = -1;
    int VideoBitrate = -1;
    int VideoMaxRate = -1;
    int VideoMinRate = -1;
    int VideoBitRateTolerance = -1;
    int VideoBufSize = -1;
    int VideoSyncMethod = -1;
    std::string VideoTag;
    std::string VideoFilters;
    std::string VideoLanguage;
    std::string SubtitleCodec;
    std::string SubtitlePreset;
    bool DisableSubtitle = false;
    std::string SubtitleLanguage;
    bool InputSync = false;
    bool CopyTimestamp = false;
    int64_t TimeStart = NOTIME;
    int64_t TimeLength = NOTIME;
    TStreamInfo Info;
    TOptionTargetType TargetType = ttIgnore;
    TOptionNormType NormType = ntAuto;
    TOptionNormDefault NormDefault = ntPAL;
    bool CustomHook = false;
    bool Join = false;
    std::string ExtOptions;
    int Tag = 0;
    void* Data = nullptr;

    bool operator==(const TOutputOptions&) const = default;
};
using POutputOptions = TOutputOptions*;

// Give every field its default and release the texts the record held.
void InitInputOptions(TInputOptions& AOptions);
void InitOutputOptions(TOutputOptions& AOptions);

struct TProgressInfo {
    int TaskIndex = 0;
    int FileIndex = 0;
    int FrameNumber = 0;
    int FPS = 0;
    float Quality = 0;
    float BitRate = 0;
    int64_t CurrentSize = 0;
    int64_t CurrentDuration = 0;
    int64_t TotalDuration = 0;
};
using PProgressInfo = TProgressInfo*;

struct TTerminateInfo {
    int TaskIndex = 0;  // -1: the whole queue has ended
    bool Finished = false;
    bool Exception = false;
    std::string ExceptionMsg;
    // The kind of the error: the code it came from (an AVERROR code or one
    // of the engine's own, engine/common/ErrorCodes.h); 0 when none is known.
    int ExceptionCode = 0;
};

struct TPreviewInfo {
    int TaskIndex = 0;
    TBitmap* Bitmap = nullptr;  // owned by the task, valid during the event
    int FrameNumber = 0;
    int64_t PTS = 0;
};

struct THookInfo {
    int TaskIndex = 0;
    TBitmap* Bitmap = nullptr;
    int FrameNumber = 0;
    int64_t PTS = 0;
    bool Update = false;    // in: True; out: write the bitmap back into the picture
    bool StopHook = false;  // in: False; out: end the hook for the rest of the task
};
using PHookInfo = THookInfo*;

// Events of the conversion component; Sender is the component.
using TCustomHookEvent = std::function<void(TCustomFFmpegVCL* Sender, PHookInfo AHookInfo)>;
using TPreviewBitmapEvent =
    std::function<void(TCustomFFmpegVCL* Sender, const TPreviewInfo& APreviewInfo)>;
using TProgressEvent = std::function<void(TCustomFFmpegVCL* Sender, PProgressInfo AProgressInfo)>;
using TTerminateEvent =
    std::function<void(TCustomFFmpegVCL* Sender, const TTerminateInfo& ATerminateInfo)>;

// Option text: lines of name "=" value. The text is trimmed, its line breaks
// become line feeds, and the literal "<CRLF>" separates lines as well. Each
// line is split at its first "="; a line without one is a name with an empty
// value.
using TOptionLine = std::pair<std::string, std::string>;
std::vector<TOptionLine> SplitOptionText(std::string_view AText);
