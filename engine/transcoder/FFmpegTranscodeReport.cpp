// The progress report of a transcode: a snapshot of the output streams is
// composed into the report's figures and text; the figures reach the
// progress handler, the text and the size summary the log. And the
// statistics file of encoded video frames.

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <algorithm>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"

// The figures are gathered into a snapshot, and RunProgressReport turns it into what is logged and
// what the progress handler receives. Only the first output file's size is reported.
void TCustomFFmpeg::PrintReport(TTranscodeTables& ATables, int AFileIndex, bool ALast)
{
    TReportSnapshot snap;
    snap.FileIndex = AFileIndex;
    snap.Last = ALast;
    snap.ElapsedSeconds = static_cast<double>(ffapi::av_gettime() - Ftimer_start) / 1000000.0;
    snap.OutputSize = Foutput_files.empty() ? 0 : ReportedOutputSize(Foutput_files[0].Context);
    snap.TotalDuration = FTotalOutputDuration;
    snap.FramesDup = Fnb_frames_dup;
    snap.FramesDrop = Fnb_frames_drop;
    snap.QpHist = Fqp_hist;
    snap.Streams.reserve(ATables.ost.size());
    // block is the number of streams per output file. The fallback of 1 keeps the modulo below
    // from dividing by zero.
    const size_t block = ATables.per_output > 0 ? static_cast<size_t>(ATables.per_output) : 1;
    for (size_t i = 0; i < ATables.ost.size(); ++i) {
        const TAVOutputStream& ost = *ATables.ost[i];
        TReportStream s;
        s.IsVideo = ost.st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        s.ShowFps = ost.show_fps;
        s.Copied = ost.stream_copy;
        s.FrameNumber = ost.frame_number;
        s.CodedQuality = ost.coded.Quality;
        s.TimeSeconds = ost.end_time;
        // Joined blocks write one stream: its time is that of the block
        // furthest on.
        if (FJoinMode)
            for (size_t j = i % block; j < ATables.ost.size(); j += block)
                s.TimeSeconds = std::max(s.TimeSeconds, ATables.ost[j]->end_time);
        const AVCodecContext* enc = ost.enc && ost.enc->ctx ? ost.enc->ctx.get() : nullptr;
        // PSNR figures are reported only for video streams whose encoder is open and has the PSNR
        // flag set.
        if (s.IsVideo && enc && (enc->flags & AV_CODEC_FLAG_PSNR)) {
            s.Psnr = true;
            s.Width = enc->width;
            s.Height = enc->height;
            s.FrameError = {ost.coded.Error[0], ost.coded.Error[1], ost.coded.Error[2]};
            s.TotalError = {enc->error[0], enc->error[1], enc->error[2]};
        }
        snap.Streams.push_back(s);
    }

    const TReportOutcome outcome =
        RunProgressReport(snap, Fqp_histogram, static_cast<bool>(OnProgress), Fverbose,
                          FShowDupOrDrop, TPayloadSizes{Fvideo_size, Faudio_size, Fextra_size});
    // The outcome decides whether the duplicate and drop notice is shown again; once it says so,
    // the flag stays cleared for later reports.
    if (outcome.ClearShowDupOrDrop)
        FShowDupOrDrop = false;
    if (!outcome.LogBefore.empty())
        GetFFLogger().Log(this, llVerbose, outcome.LogBefore);
    if (outcome.FireEvent) {
        const TProgressFigures& f = outcome.Figures;
        // The event is raised only when the outcome asks for it. Whether a handler is set was
        // passed in above.
        OnProgress(this, f.FileIndex, f.FrameNumber, f.FPS, f.Quality, f.BitRate, f.CurrentSize,
                   f.CurrentDuration, f.TotalDuration);
    }
    if (!outcome.Summary.empty())
        GetFFLogger().Log(this, llVerbose, outcome.Summary);
}

// The statistics file is opened on the first call and kept for later calls. The stream's encoder
// must be open, since its context is read directly.
void TCustomFFmpeg::DoVideoStats(TAVOutputStream& AOst, int AFrameSize)
{
    if (!Fvstats_file)
        Fvstats_file.reset(OpenVideoStatsFile(Fvstats_filename).release());
    const AVCodecContext* enc = AOst.enc->ctx.get();
    // For a stream that is not video, the call still opens the file but writes no line.
    if (enc->codec_type != AVMEDIA_TYPE_VIDEO)
        return;
    TVideoStatsFrame f;
    f.FrameNumber = AOst.frame_number;
    f.CodedQuality = AOst.coded.Quality;
    f.Psnr = (enc->flags & AV_CODEC_FLAG_PSNR) != 0;
    f.ErrorY = AOst.coded.Error[0];
    f.Width = enc->width;
    f.Height = enc->height;
    f.EncodedSize = AFrameSize;
    f.SyncOpts = AOst.sync_opts;
    f.TimeBaseNum = enc->time_base.num;
    f.TimeBaseDen = enc->time_base.den;
    f.VideoSize = Fvideo_size;
    f.PictureType = CodedPictureTypeChar(AOst.coded);
    std::fputs(VideoStatsLine(f).c_str(), Fvstats_file.get());
}
