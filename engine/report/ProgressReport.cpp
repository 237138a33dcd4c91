/*
 * Turns a snapshot of the conversion into a progress report. ComposeProgressReport fills the
 * figures and the first part of the text from the streams. DecideReportDelivery chooses, from the
 * handler, verbosity and last flag, what happens to the report, and CompleteReportText appends
 * size, time and rate. RunProgressReport calls these in that order and packs the result into a
 * TReportOutcome. The quantiser histogram belongs to the caller and accumulates across calls, and
 * all text goes through Append's length cap.
 */
#include "engine/report/ProgressReport.h"

#include <cmath>
#include <cstdarg>

#include "platform/Format.h"
#include "platform/Numbers.h"

namespace {

// Appends printf-style text without letting the report pass its limit.
void Append(std::string& AText, const char* AFormat, ...) __attribute__((format(printf, 2, 3)));
// Once the text reaches the limit, further pieces are dropped. A piece that crosses the limit is
// cut so the text ends at exactly ReportTextLimit characters.
void Append(std::string& AText, const char* AFormat, ...)
{
    if (AText.size() >= ReportTextLimit)
        return;
    va_list args;
    va_start(args, AFormat);
    const std::string piece = FormatV(AFormat, args);
    va_end(args);
    AText.append(piece, 0, ReportTextLimit - AText.size());
}

double PeakSignalToNoise(double AError, double AScale)
{
    // Gives decibels from mean squared error over peak power.
    return -10.0 * std::log10(AError / AScale);
}

// Each plane's scale is 255² per pixel. U and V count a quarter of the pixels, and on the last
// report the scale is multiplied by the frame count to match the accumulated error. The "*" figure
// uses the summed errors over the summed scales.
void AppendPsnr(std::string& AText, const TReportStream& AStream, bool ALast)
{
    static constexpr char PlaneNames[3] = {'Y', 'U', 'V'};
    Append(AText, "PSNR=");
    double errorSum = 0;
    double scaleSum = 0;
    for (int plane = 0; plane < 3; ++plane) {
        const double error =
            static_cast<double>(ALast ? AStream.TotalError[plane] : AStream.FrameError[plane]);
        double scale = static_cast<double>(AStream.Width) * AStream.Height * 255.0 * 255.0;
        if (ALast)
            scale *= AStream.FrameNumber;
        if (plane > 0)
            scale /= 4;
        errorSum += error;
        scaleSum += scale;
        Append(AText, "%c:%2.2f ", PlaneNames[plane], PeakSignalToNoise(error, scale));
    }
    Append(AText, "*:%2.2f ", PeakSignalToNoise(errorSum, scaleSum));
}

}  // namespace

TProgressReport ComposeProgressReport(const TReportSnapshot& ASnapshot,
                                      TQuantiserHistogram& AHistogram)
{
    TProgressReport report;
    TProgressFigures& f = report.Figures;
    f.FileIndex = ASnapshot.FileIndex;
    f.CurrentSize = ASnapshot.OutputSize;
    f.TotalDuration = ASnapshot.TotalDuration;
    std::string& text = report.Text;
    double currentTime = NoOutputTimeSeconds;
    bool videoReported = false;

    for (const TReportStream& s : ASnapshot.Streams) {
        // Copied streams report q=-1; otherwise lambda divided by 118, so 354 gives 3.0.
        const float quality =
            s.Copied ? -1.0f : static_cast<float>(s.CodedQuality / QualityPerQuantiser);
        // The first video stream with ShowFps supplies frame, fps and q. Later video streams add
        // only their q. A video stream without ShowFps that comes before it adds nothing.
        if (videoReported && s.IsVideo) {
            Append(text, "q=%2.1f ", quality);
        } else if (!videoReported && s.IsVideo && s.ShowFps) {
            // Nothing at all until the first picture is out.
            if (s.FrameNumber < 1)
                return report;
            // fps is rounded and stays 0 during the first second; 250 frames in 10 s gives 25.
            f.FrameNumber = s.FrameNumber;
            f.FPS = ASnapshot.ElapsedSeconds > 1
                        ? static_cast<int>(s.FrameNumber / ASnapshot.ElapsedSeconds + 0.5)
                        : 0;
            f.Quality = quality;
            Append(text, "frame=%5d fps=%3d q=%3.1f ", f.FrameNumber, f.FPS, f.Quality);
            if (ASnapshot.Last)
                Append(text, "L");
            // Counts the rounded quantiser only when it falls inside the histogram. Each of the
            // first 32 bins then prints as one hex digit, round(log2(count+1)): 0 gives 0, 3 gives
            // 2, 255 gives 8.
            if (ASnapshot.QpHist) {
                const int64_t q = Round(s.CodedQuality / QualityPerQuantiser);
                if (q >= 0 && q < static_cast<int64_t>(AHistogram.size()))
                    ++AHistogram[static_cast<size_t>(q)];
                for (int i = 0; i < 32; ++i)
                    Append(
                        text, "%X",
                        static_cast<int>(Round(std::log10(AHistogram[i] + 1.0) / std::log10(2.0))));
            }
            if (s.Psnr)
                AppendPsnr(text, s, ASnapshot.Last);
            videoReported = true;
        }
        // currentTime becomes the smallest positive stream time. It stays at NoOutputTimeSeconds
        // when no stream has passed 0.
        if (s.TimeSeconds > 0 && s.TimeSeconds < currentTime)
            currentTime = s.TimeSeconds;
    }

    // The 0.01 s floor keeps the bit rate division defined. 1000000 bytes at 10 s gives 800
    // kbit/s.
    currentTime = std::max(currentTime, 0.01);
    f.CurrentDuration = static_cast<int64_t>(currentTime * 1000000);
    f.BitRate = static_cast<float>(ASnapshot.OutputSize * 8 / currentTime / 1000.0);
    report.Reported = true;
    return report;
}

TReportDelivery DecideReportDelivery(bool AHasHandler, int AVerbose, bool ALast, bool ADupOrDrop,
                                     bool AShowDupOrDrop)
{
    TReportDelivery d;
    // The text is completed when a handler exists, verbosity is positive, or this is the last
    // report. Negative verbosity silences every log but still fires the handler. The dup/drop line
    // needs a handler, while plain text is logged only without one.
    d.Complete = AHasHandler || AVerbose > 0 || ALast;
    if (d.Complete) {
        d.LogDupDrop = ADupOrDrop && AShowDupOrDrop && AVerbose >= 0 && AHasHandler;
        d.FireEvent = AHasHandler;
        d.LogText = !AHasHandler && AVerbose >= 0;
    }
    d.LogSummary = ALast && AVerbose >= 0;
    return d;
}

void CompleteReportText(TProgressReport& AReport, const TReportSnapshot& ASnapshot)
{
    // Time is printed from the figures' microseconds.
    const double seconds = AReport.Figures.CurrentDuration / 1000000.0;
    Append(AReport.Text, "size=%8.0fkB time=%0.2f bitrate=%6.1fkbits/s",
           ASnapshot.OutputSize / 1024.0, seconds, static_cast<double>(AReport.Figures.BitRate));
    if (ASnapshot.FramesDup != 0 || ASnapshot.FramesDrop != 0)
        Append(AReport.Text, " dup=%d drop=%d", ASnapshot.FramesDup, ASnapshot.FramesDrop);
}

std::string MuxingOverheadText(int64_t AVideoSize, int64_t AAudioSize, int64_t AExtraSize,
                               int64_t AOutputSize)
{
    // Overhead is (output - payload)·100/payload; output 1050000 over payload 1000000 gives
    // 5.000000%.
    const int64_t payload = AVideoSize + AAudioSize + AExtraSize;
    std::string text = Format("video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead ",
                              AVideoSize / 1024.0, AAudioSize / 1024.0, AExtraSize / 1024.0);
    // Nothing was written into any stream: there is no ratio to give.
    if (payload == 0)
        return text + "unknown\r\n";
    return text + Format("%f%%\r\n", static_cast<double>(AOutputSize - payload) * 100.0 / payload);
}

TReportOutcome RunProgressReport(const TReportSnapshot& ASnapshot, TQuantiserHistogram& AHistogram,
                                 bool AHasHandler, int AVerbose, bool AShowDupOrDrop,
                                 const TPayloadSizes& APayload)
{
    TReportOutcome outcome;
    TProgressReport report = ComposeProgressReport(ASnapshot, AHistogram);
    // An unreported composition returns the default outcome: no text, no event, no summary.
    if (!report.Reported)
        return outcome;
    outcome.Figures = report.Figures;
    const bool dupOrDrop = ASnapshot.FramesDup != 0 || ASnapshot.FramesDrop != 0;
    const TReportDelivery d =
        DecideReportDelivery(AHasHandler, AVerbose, ASnapshot.Last, dupOrDrop, AShowDupOrDrop);
    if (d.Complete)
        CompleteReportText(report, ASnapshot);
    if (d.LogDupDrop || d.LogText)
        outcome.LogBefore = report.Text;
    // Set when the dup/drop text was logged, so the caller shows that line only once.
    outcome.ClearShowDupOrDrop = d.LogDupDrop;
    outcome.FireEvent = d.FireEvent;
    if (d.LogSummary)
        outcome.Summary = MuxingOverheadText(APayload.Video, APayload.Audio, APayload.Extra,
                                             ASnapshot.OutputSize);
    return outcome;
}
