// The figures and the text of a progress report, taken from a snapshot of
// the conversion.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "engine/report/ProgressReport.h"

namespace {

// The default coded quality of 2*118 shows as q=2.0, and 59 shows as 0.5, so reports divide this
// value by 118.
TReportStream Video(int AFrames, double ATime, int AQuality = 2 * 118)
{
    TReportStream s;
    s.IsVideo = true;
    s.ShowFps = true;
    s.FrameNumber = AFrames;
    s.TimeSeconds = ATime;
    s.CodedQuality = AQuality;
    return s;
}

// Only the time is set, so the stream has no frame count or quality of its own.
TReportStream Audio(double ATime)
{
    TReportStream s;
    s.TimeSeconds = ATime;
    return s;
}

// Defaults: 2.5 s elapsed, 100000 bytes written, and a total of 10 s in microseconds that each
// report passes through unchanged.
TReportSnapshot Snapshot(std::vector<TReportStream> AStreams, double AElapsed = 2.5,
                         int64_t ASize = 100000)
{
    TReportSnapshot snap;
    snap.Streams = std::move(AStreams);
    snap.FileIndex = 0;
    snap.ElapsedSeconds = AElapsed;
    snap.OutputSize = ASize;
    snap.TotalDuration = 10000000;
    return snap;
}

TEST(ProgressReport, FiguresFromASnapshot)
{
    struct TCase {
        const char* Name;
        TReportSnapshot Snap;
        int Frame;
        int Fps;
        float Quality;
        int64_t Duration;
        // BitRate is bytes*8 over the report time, in kbit/s: 100000*8/2.4/1000 = 333.3.
        double BitRate;
    } cases[] = {
        {"60 frames in 2.5 s", Snapshot({Video(60, 2.4), Audio(2.5)}), 60, 24, 2.0f, 2400000,
         100000 * 8 / 2.4 / 1000},
        {"within the first second fps is 0", Snapshot({Video(20, 0.8)}, 0.8), 20, 0, 2.0f, 800000,
         100000 * 8 / 0.8 / 1000},
        {"audio only", Snapshot({Audio(3.5)}), -1, -1, -1.0f, 3500000, 100000 * 8 / 3.5 / 1000},
        {"the earliest stream past 0 sets the time",
         Snapshot({Audio(0), Video(5, 1.25), Audio(0.75)}), 5, 2, 2.0f, 750000,
         100000 * 8 / 0.75 / 1000},
        {"no stream past 0", Snapshot({Audio(0), Audio(-1)}), -1, -1, -1.0f, 10000000000000000LL,
         100000 * 8 / 1e10 / 1000},
        {"at least 0.01 s", Snapshot({Audio(0.004)}), -1, -1, -1.0f, 10000,
         100000 * 8 / 0.01 / 1000},
    };
    // Fps is frames over elapsed seconds, truncated: 60/2.5 = 24 and 5/2.5 = 2. Under one second
    // elapsed it is 0. The time is the smallest stream time above 0 (0.75 s -> 750000 us). With
    // none above 0 it becomes 1e10 s, and it is raised to at least 0.01 s (0.004 -> 10000 us).
    for (TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TQuantiserHistogram hist{};
        const TProgressReport r = ComposeProgressReport(c.Snap, hist);
        ASSERT_TRUE(r.Reported);
        EXPECT_EQ(r.Figures.FrameNumber, c.Frame);
        EXPECT_EQ(r.Figures.FPS, c.Fps);
        EXPECT_FLOAT_EQ(r.Figures.Quality, c.Quality);
        EXPECT_EQ(r.Figures.CurrentDuration, c.Duration);
        EXPECT_FLOAT_EQ(r.Figures.BitRate, static_cast<float>(c.BitRate));
        EXPECT_EQ(r.Figures.CurrentSize, 100000);
        EXPECT_EQ(r.Figures.TotalDuration, 10000000);
        EXPECT_EQ(r.Figures.FileIndex, 0);
    }
}

TEST(ProgressReport, NothingBeforeTheFirstPicture)
{
    for (bool last : {false, true}) {
        TReportSnapshot snap = Snapshot({Audio(1.0), Video(0, 0)});
        snap.Last = last;
        snap.QpHist = true;
        TQuantiserHistogram hist{};
        const TProgressReport r = ComposeProgressReport(snap, hist);
        // A video stream that has no frames yet stops the whole report, even the last one. The
        // histogram stays untouched although QpHist is set.
        EXPECT_FALSE(r.Reported);
        EXPECT_EQ(r.Text, "");
        EXPECT_EQ(hist, TQuantiserHistogram{});
    }
}

TEST(ProgressReport, WhichVideoStreamIsReported)
{
    // A first block that left the report (join mode), a copied stream
    // carrying the count on, and one more encoded video stream.
    TReportStream ended = Video(50, 2.0);
    ended.ShowFps = false;
    TReportStream copied = Video(75, 3.0);
    copied.Copied = true;
    // The ended stream is skipped because ShowFps is off. The copied stream supplies the frame
    // count, 75/2.5 = 30 fps, and a quality of -1. The third stream still adds its own q=0.5 to
    // the text.
    TReportSnapshot snap = Snapshot({ended, copied, Video(9, 3.1, 59)});
    TQuantiserHistogram hist{};
    const TProgressReport r = ComposeProgressReport(snap, hist);
    ASSERT_TRUE(r.Reported);
    EXPECT_EQ(r.Figures.FrameNumber, 75);
    EXPECT_EQ(r.Figures.Quality, -1.0f);
    EXPECT_EQ(r.Text, "frame=   75 fps= 30 q=-1.0 q=0.5 ");
}

TEST(ProgressReport, TextOfTheLastReport)
{
    TReportSnapshot snap = Snapshot({Video(60, 2.0), Audio(2.0)}, 2.5, 2048);
    snap.Last = true;
    snap.FileIndex = -1;
    snap.FramesDup = 1;
    snap.FramesDrop = 2;
    TQuantiserHistogram hist{};
    TProgressReport r = ComposeProgressReport(snap, hist);
    EXPECT_EQ(r.Figures.FileIndex, -1);
    // CompleteReportText adds the size part. 2048 bytes print as 2kB, and the bit rate
    // 2048*8/2.0/1000 = 8.192 prints as 8.2. The last report gets the "L" prefix, and dup and drop
    // counts are appended.
    CompleteReportText(r, snap);
    EXPECT_EQ(
        r.Text,
        "frame=   60 fps= 24 q=2.0 Lsize=       2kB time=2.00 bitrate=   8.2kbits/s dup=1 drop=2");
}

TEST(ProgressReport, QuantiserHistogramAndPsnr)
{
    TReportStream v = Video(2, 1.0, 2 * 118);
    v.Psnr = true;
    v.Width = 20;
    v.Height = 20;
    // a hundredth of the full scale in every plane: 20 dB
    v.FrameError = {260100, 65025, 65025};
    v.TotalError = {520200, 130050, 130050};
    TReportSnapshot snap = Snapshot({v}, 0.5);
    snap.QpHist = true;
    TQuantiserHistogram hist{};
    hist[2] = 2;
    TProgressReport r = ComposeProgressReport(snap, hist);
    // The report adds one to the bin of the current quantiser, 2, before printing.
    EXPECT_EQ(hist[2], 3);
    // round(log2(3 + 1)) = 2 for quantiser 2
    EXPECT_EQ(r.Text, "frame=    2 fps=  0 q=2.0 00200000000000000000000000000000"
                      "PSNR=Y:20.00 U:20.00 V:20.00 *:20.00 ");

    // the last report measures the accumulated error over all frames
    snap.Last = true;
    // With QpHist off the digits disappear, and the last report puts "L" before PSNR.
    snap.QpHist = false;
    r = ComposeProgressReport(snap, hist);
    EXPECT_EQ(r.Text, "frame=    2 fps=  0 q=2.0 LPSNR=Y:20.00 U:20.00 V:20.00 *:20.00 ");
}

TEST(ProgressReport, PrintedWithoutLocale)
{
    // The current locale is saved so it can be restored before any expectation runs. A failed
    // check then cannot leave a comma-decimal locale behind for later tests.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    TReportSnapshot snap = Snapshot({Video(60, 2.0)}, 2.5, 2048);
    TQuantiserHistogram hist{};
    TProgressReport r = ComposeProgressReport(snap, hist);
    CompleteReportText(r, snap);
    const std::string summary = MuxingOverheadText(1024, 512, 0, 2048);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(r.Text, "frame=   60 fps= 24 q=2.0 size=       2kB time=2.00 bitrate=   8.2kbits/s");
    // Payload is 1024+512 = 1536 bytes out of 2048, so the overhead is 512/1536 = 33.333333%. The
    // 512 audio bytes print as 0kB because sizes are cut to whole kB. Dots are printed although
    // the locale was German.
    EXPECT_EQ(summary, "video:1kB audio:0kB global headers:0kB muxing overhead 33.333333%\r\n");
}

TEST(ProgressReport, MuxingOverhead)
{
    // 3072 bytes over a 2048-byte payload gives 1024/2048 = 50%.
    EXPECT_EQ(MuxingOverheadText(1024, 1024, 0, 3072),
              "video:1kB audio:1kB global headers:0kB muxing overhead 50.000000%\r\n");
    // nothing encoded: no division by zero
    EXPECT_EQ(MuxingOverheadText(0, 0, 0, 5000),
              "video:0kB audio:0kB global headers:0kB muxing overhead unknown\r\n");
}

TEST(ProgressReport, Delivery)
{
    struct TCase {
        bool Handler;
        int Verbose;
        bool Last;
        bool DupOrDrop;
        bool ShowDupOrDrop;
        // The Expected fields are, in order: Complete, FireEvent, LogText, LogDupDrop and
        // LogSummary.
        TReportDelivery Expected;
    } cases[] = {
        // a handler gets every report; the text is logged only once after
        // drops or duplicates changed
        {true, 0, false, false, false, {true, true, false, false, false}},
        {true, 0, false, true, true, {true, true, false, true, false}},
        {true, 0, false, true, false, {true, true, false, false, false}},
        {true, -1, false, true, true, {true, true, false, false, false}},
        {true, -1, true, false, false, {true, true, false, false, false}},
        {true, 1, true, false, false, {true, true, false, false, true}},
        // without a handler, at verbose 0 only the last report and the summary
        {false, 0, false, false, false, {false, false, false, false, false}},
        {false, 0, true, false, false, {true, false, true, false, true}},
        {false, 1, false, false, false, {true, false, true, false, false}},
        {false, -1, true, false, false, {true, false, false, false, false}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Handler << " " << c.Verbose << " " << c.Last << " "
                                        << c.DupOrDrop << " " << c.ShowDupOrDrop);
        // With a handler, a report is always completed and fired, and its text is never logged.
        // The dup/drop line needs both a change and verbose 0 or above, and the summary needs
        // verbose 1. Without a handler, verbose -1 completes the last report but logs nothing.
        const TReportDelivery d =
            DecideReportDelivery(c.Handler, c.Verbose, c.Last, c.DupOrDrop, c.ShowDupOrDrop);
        EXPECT_EQ(d.Complete, c.Expected.Complete);
        EXPECT_EQ(d.FireEvent, c.Expected.FireEvent);
        EXPECT_EQ(d.LogText, c.Expected.LogText);
        EXPECT_EQ(d.LogDupDrop, c.Expected.LogDupDrop);
        EXPECT_EQ(d.LogSummary, c.Expected.LogSummary);
    }
}

TEST(ProgressReport, Outcome)
{
    const TPayloadSizes payload{1024, 1024, 0};
    TQuantiserHistogram hist{};

    // with a handler: the event only, and once the dup/drop line
    TReportSnapshot snap = Snapshot({Video(60, 2.0)}, 2.5, 3072);
    snap.FramesDrop = 1;
    // The dup/drop line gives the text with the dup and drop counts. Its bit rate is
    // 3072*8/2.0/1000 = 12.288, printed as 12.3. ClearShowDupOrDrop tells the caller to drop its
    // flag, so the line appears once.
    TReportOutcome o = RunProgressReport(snap, hist, true, 0, true, payload);
    EXPECT_TRUE(o.FireEvent);
    EXPECT_EQ(o.Figures.FrameNumber, 60);
    EXPECT_EQ(
        o.LogBefore,
        "frame=   60 fps= 24 q=2.0 size=       3kB time=2.00 bitrate=  12.3kbits/s dup=0 drop=1");
    EXPECT_TRUE(o.ClearShowDupOrDrop);
    EXPECT_EQ(o.Summary, "");
    // With the flag already cleared, the same snapshot logs nothing and asks for no clearing.
    o = RunProgressReport(snap, hist, true, 0, false, payload);
    EXPECT_EQ(o.LogBefore, "");
    EXPECT_FALSE(o.ClearShowDupOrDrop);

    // the last report after a stop: "L" after the frame part, and the summary
    snap.Last = true;
    snap.FileIndex = -1;
    // Without a handler no event fires. The last report logs the text and the summary, computed
    // from the payload sizes given: 2048 of 3072 bytes is 50%.
    o = RunProgressReport(snap, hist, false, 0, false, payload);
    EXPECT_FALSE(o.FireEvent);
    EXPECT_EQ(o.Figures.FileIndex, -1);
    EXPECT_EQ(o.LogBefore.rfind("frame=   60 fps= 24 q=2.0 Lsize=", 0), 0u) << o.LogBefore;
    EXPECT_EQ(o.Summary, "video:1kB audio:1kB global headers:0kB muxing overhead 50.000000%\r\n");

    // no picture yet: nothing at all, not even in the last report
    snap.Streams = {Video(0, 0)};
    // A video stream with no frames cancels every part of the outcome, even with a handler,
    // verbose 1 and the dup/drop flag set.
    o = RunProgressReport(snap, hist, true, 1, true, payload);
    EXPECT_FALSE(o.FireEvent);
    EXPECT_EQ(o.LogBefore, "");
    EXPECT_EQ(o.Summary, "");
}

}  // namespace
