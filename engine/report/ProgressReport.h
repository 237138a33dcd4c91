#pragma once
// The figures of a progress report and of the statistics lines, computed from
// a snapshot of the conversion, and the report's text, all printed without
// regard to the process locale.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/MediaOwners.h"

// --- ProgressReport.cpp: the report ---

// One output stream as the report sees it.
struct TReportStream {
    bool IsVideo = false;
    bool ShowFps = false;  // still takes part in the report (show_fps)
    bool Copied = false;
    int FrameNumber = 0;
    int CodedQuality = 0;    // quality (lambda) of the last coded frame
    double TimeSeconds = 0;  // output time reached
    // Picture quality measurement (the encoder's PSNR flag).
    bool Psnr = false;
    int Width = 0;
    int Height = 0;
    std::array<uint64_t, 3> FrameError{};  // last coded frame, planes Y U V
    std::array<uint64_t, 3> TotalError{};  // accumulated by the encoder
};

struct TReportSnapshot {
    std::vector<TReportStream> Streams;  // output stream table order
    int FileIndex = 0;
    bool Last = false;
    double ElapsedSeconds = 0;  // wall time since the conversion started
    int64_t OutputSize = 0;     // bytes of output file 0
    int64_t TotalDuration = -1;
    int FramesDup = 0;
    int FramesDrop = 0;
    bool QpHist = false;
};

// The values a progress handler receives.
struct TProgressFigures {
    int FileIndex = 0;
    int FrameNumber = -1;
    int FPS = -1;
    float Quality = -1;
    float BitRate = 0;
    int64_t CurrentSize = 0;
    int64_t CurrentDuration = 0;
    int64_t TotalDuration = -1;
};

struct TProgressReport {
    // False while a video output has written no frame: nothing is reported.
    bool Reported = false;
    TProgressFigures Figures;
    std::string Text;
};

// Counters of quantisers 0..51 over the reports of one transcoder.
using TQuantiserHistogram = std::array<int, 52>;

// Quantiser lambda units per quantiser step.
inline constexpr double QualityPerQuantiser = 118;
// The current time when no output stream has passed 0, in seconds.
inline constexpr double NoOutputTimeSeconds = 1e10;
// The report text never grows beyond this many characters.
inline constexpr size_t ReportTextLimit = 1023;

TProgressReport ComposeProgressReport(const TReportSnapshot& ASnapshot,
                                      TQuantiserHistogram& AHistogram);

// What becomes of a composed report.
struct TReportDelivery {
    bool Complete = false;    // the text carries size, time and bit rate
    bool FireEvent = false;   // hand the figures to the progress handler
    bool LogText = false;     // log the text at verbose level
    bool LogDupDrop = false;  // log the text once after drops or duplicates changed
    bool LogSummary = false;  // log the size summary
};

TReportDelivery DecideReportDelivery(bool AHasHandler, int AVerbose, bool ALast, bool ADupOrDrop,
                                     bool AShowDupOrDrop);

// Appends size, time, bit rate and the drop/duplicate counts to the text.
void CompleteReportText(TProgressReport& AReport, const TReportSnapshot& ASnapshot);

// Everything one report does, in order: log LogBefore (when not empty), fire
// the handler with Figures (FireEvent), log Summary (when not empty); all
// lines at verbose level.
struct TReportOutcome {
    TProgressFigures Figures;
    bool FireEvent = false;
    std::string LogBefore;
    std::string Summary;
    bool ClearShowDupOrDrop = false;  // the dup/drop line went out
};

// The encoded payload totals the summary compares the output with.
struct TPayloadSizes {
    int64_t Video = 0;
    int64_t Audio = 0;
    int64_t Extra = 0;
};

TReportOutcome RunProgressReport(const TReportSnapshot& ASnapshot, TQuantiserHistogram& AHistogram,
                                 bool AHasHandler, int AVerbose, bool AShowDupOrDrop,
                                 const TPayloadSizes& APayload);

// "video:..kB audio:..kB global headers:..kB muxing overhead ..%" with the
// overhead of the container over the encoded payloads; "unknown" when no
// payload was written.
std::string MuxingOverheadText(int64_t AVideoSize, int64_t AAudioSize, int64_t AExtraSize,
                               int64_t AOutputSize);

// --- ProgressReportSources.cpp ---

// The size of output file 0 as the report gives it: its byte stream's size,
// else its write position; 0 without one.
struct AVFormatContext;
int64_t ReportedOutputSize(const AVFormatContext* AFile);

// --- ProgressReportVideoStats.cpp: the statistics file ---

// One encoded video frame as the statistics file records it.
struct TVideoStatsFrame {
    int FrameNumber = 0;
    int CodedQuality = 0;
    bool Psnr = false;
    uint64_t ErrorY = 0;
    int Width = 0;
    int Height = 0;
    int EncodedSize = 0;
    int64_t SyncOpts = 0;  // output time in encoder time base units
    int TimeBaseNum = 1;   // encoder time base
    int TimeBaseDen = 25;
    int64_t VideoSize = 0;  // encoded video bytes so far
    char PictureType = '?';
};

std::string VideoStatsLine(const TVideoStatsFrame& AFrame);

using TStatsFile = TFilePtr;

// Creates the statistics file; it must not exist yet, so that nothing
// already there is written through or into. Raises FFmpegException
// "fopen fail: <name>" otherwise.
TStatsFile OpenVideoStatsFile(const std::string& AFileName);
