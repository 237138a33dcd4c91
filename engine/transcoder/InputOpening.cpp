/*
 * Prepares the format contexts that input openings use. A new context takes the opening's forced
 * codec ids and the non-blocking flag. SelectProgram narrows reading to one program's streams.
 * InputIORelease supplies the release for a byte stream the job provided itself.
 */
#include "engine/transcoder/InputOpening.h"

#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"

namespace {

// The library closes the file but leaves a byte stream of ours alone; it is
// handed back through a bare context that CloseAVInput releases with it.
void ReleaseOurInputIO(AVIOContext* io)
{
    AVFormatContext* holder = ffapi::avformat_alloc_context();
    if (!holder)
        return;
    // Marking the holder as custom I/O lets CloseAVInput free the byte stream along with the
    // holder.
    holder->pb = io;
    holder->flags |= AVFMT_FLAG_CUSTOM_IO;
    CloseAVInput(&holder);
}

}  // namespace

AVFormatContext* NewInputContext(const TInputOpening& opening)
{
    AVFormatContext* context = ffapi::avformat_alloc_context();
    if (!context)
        return nullptr;
    context->video_codec_id = opening.VideoCodecId;
    context->audio_codec_id = opening.AudioCodecId;
    context->subtitle_codec_id = opening.SubtitleCodecId;
    context->flags |= AVFMT_FLAG_NONBLOCK;
    return context;
}

bool SelectProgram(AVFormatContext* context, int programId)
{
    // Every stream starts out discarded, and only streams of the matching program are read again.
    // With programs 1 {0, 1} and 2 {2}, asking for 2 reads stream 2 only and discards program 1.
    // When no program matches, every stream stays discarded and the result is false.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        context->streams[i]->discard = AVDISCARD_ALL;
    bool found = false;
    for (unsigned i = 0; i < context->nb_programs; ++i) {
        AVProgram* program = context->programs[i];
        if (program->id == programId) {
            found = true;
            for (unsigned j = 0; j < program->nb_stream_indexes; ++j)
                context->streams[program->stream_index[j]]->discard = AVDISCARD_DEFAULT;
        } else
            program->discard = AVDISCARD_ALL;
    }
    return found;
}

std::function<void(AVIOContext*)> InputIORelease(const AVFormatContext* context)
{
    // Only custom I/O needs a release from this code; otherwise an empty function is returned.
    if (context->flags & AVFMT_FLAG_CUSTOM_IO)
        return ReleaseOurInputIO;
    return {};
}
