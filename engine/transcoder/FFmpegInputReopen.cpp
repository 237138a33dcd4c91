// Inputs a waiting job lets go of: the file is closed and a stand-in that
// describes it takes its place until the job starts and opens it again.

#include "engine/transcoder/FFmpeg.h"

#include <sys/stat.h>

#include "engine/common/ErrorCodes.h"
#include "engine/common/PictureLimit.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/transcoder/InputStandIn.h"
#include "platform/Format.h"

namespace {

// A file that opens again as it was: a regular file reached by name, read by
// a demuxer through a byte stream rather than by a device.
bool CanOpenAgain(const TMediaFile& AFile)
{
    const AVFormatContext* ctx = AFile.Context;
    if (!AFile.Opening || !ctx->iformat || (ctx->iformat->flags & AVFMT_NOFILE))
        return false;
    const std::string& name = AFile.Opening->AVName;
    if (name.rfind("file:", 0) != 0 && !IsUnicodeURL(name))
        return false;
    struct stat info {};
    return ::stat(FromAVFileName(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void TCustomFFmpeg::CloseInputContext(int AFileIndex)
{
    TMediaFile& file = Finput_files[AFileIndex];
    AVFormatContext* ctx = file.Context;
    if (!ctx)
        return;
    BeforeInputClose(AFileIndex);
    AVIOContext* io = ctx->pb;
    ffapi::avformat_close_input(&ctx);
    file.Context = nullptr;
    // The library has closed the file; a byte stream of ours goes last.
    if (file.ReleaseIO)
        file.ReleaseIO(io);
    file.ReleaseIO = {};
}

bool TCustomFFmpeg::CloseInputUntilStart(int AFileIndex)
{
    if (AFileIndex < 0 || AFileIndex >= Fnb_input_files)
        return false;
    TMediaFile& file = Finput_files[AFileIndex];
    if (!file.Context || file.Parked || !CanOpenAgain(file))
        return false;
    AVFormatContext* standIn = NewStandIn(file.Context);
    if (!standIn)
        return false;
    CloseInputContext(AFileIndex);
    file.Context = standIn;
    file.Parked = true;
    return true;
}

bool TCustomFFmpeg::ReopenInputFiles()
{
    for (int i = 0; i < Fnb_input_files; ++i) {
        TMediaFile& file = Finput_files[i];
        if (!file.Parked)
            continue;
        const TInputOpening& opening = *file.Opening;
        AVFormatContext* ctx = nullptr;
        const int ret = OpenDemuxer(opening, ctx);
        // Null after a failed open; an open that a stop ended late is closed.
        std::unique_ptr<AVFormatContext, TAVInputCloser> owner(ctx);
        // A stop is not a failure.
        if (FBroken)
            return false;
        if (ret < 0)
            throw FFmpegException(AVErrorMessage(file.FileName, ret), ret);
        if (opening.ProgramId != 0 && !SelectProgram(ctx, opening.ProgramId))
            throw FFmpegException("Specified program id not found");
        if (const int err = CheckPictureSizes(ctx); err < 0)
            throw FFmpegException(AVErrorMessage(file.FileName, err), err);

        const AVFormatContext* standIn = file.Context;
        // A file whose header tells what the probe learnt takes the probe's
        // description over; any other is probed again.
        if (HeaderMatches(ctx, standIn)) {
            TakeProbedDescription(ctx, standIn);
        } else {
            // Outside the codec lock, as when the file was added.
            if (FindStreamInfo(ctx) < 0) {
                if (FBroken)
                    return false;
                throw FFmpegException(AVErrorMessage(file.FileName, AVERROR_NO_STREAM_PARAMETERS),
                                      AVERROR_NO_STREAM_PARAMETERS);
            }
        }
        EndInputOpening(ctx);
        if (!SameStreams(ctx, standIn))
            throw FFmpegException(
                Format("%s: the file has changed since it was added", file.FileName.c_str()));
        TakeDiscardLevels(ctx, standIn);
        if (opening.Seek)
            SeekInputStart(ctx, file.FileName, opening.SeekTimestamp);

        // The stream records follow the file into its new context.
        for (unsigned k = 0; k < ctx->nb_streams && k < file.Streams->Items.size(); ++k)
            file.Streams->Items[k]->st = ctx->streams[k];
        ffapi::avformat_free_context(file.Context);
        file.Context = owner.release();
        file.ReleaseIO = InputIORelease(file.Context);
        file.Parked = false;
    }
    return true;
}
