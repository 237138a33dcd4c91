#include "engine/transcoder/InputStandIn.h"

#include "engine/runtime/FFmpegApi.h"
#include "platform/Exceptions.h"

namespace {

bool SameRational(AVRational a, AVRational b)
{
    // Compares fields exactly, so 1/1000 and 2/2000 count as different time bases.
    return a.num == b.num && a.den == b.den;
}

// The stream's times and rates, which probing may have filled in.
void CopyTiming(AVStream* dest, const AVStream* source)
{
    dest->start_time = source->start_time;
    dest->duration = source->duration;
    dest->nb_frames = source->nb_frames;
    dest->sample_aspect_ratio = source->sample_aspect_ratio;
    dest->avg_frame_rate = source->avg_frame_rate;
    dest->r_frame_rate = source->r_frame_rate;
}

bool CopyStream(AVFormatContext* standIn, const AVStream* source)
{
    AVStream* st = ffapi::avformat_new_stream(standIn, nullptr);
    if (!st || ffapi::avcodec_parameters_copy(st->codecpar, source->codecpar) < 0 ||
        ffapi::av_dict_copy(&st->metadata, source->metadata, 0) < 0)
        return false;
    st->id = source->id;
    st->time_base = source->time_base;
    st->disposition = source->disposition;
    st->discard = source->discard;
    CopyTiming(st, source);
    return true;
}

}  // namespace

AVFormatContext* NewStandIn(const AVFormatContext* open)
{
    AVFormatContext* standIn = ffapi::avformat_alloc_context();
    if (!standIn)
        return nullptr;
    // Each step runs only while the previous ones succeeded, and the first failure stops the
    // stream loop.
    bool ok = ffapi::av_dict_copy(&standIn->metadata, open->metadata, 0) >= 0;
    if (ok && open->url)
        ok = (standIn->url = ffapi::av_strdup(open->url)) != nullptr;
    for (unsigned i = 0; ok && i < open->nb_streams; ++i)
        ok = CopyStream(standIn, open->streams[i]);
    if (!ok) {
        ffapi::avformat_free_context(standIn);
        return nullptr;
    }
    standIn->start_time = open->start_time;
    standIn->duration = open->duration;
    standIn->bit_rate = open->bit_rate;
    return standIn;
}

bool SameStreams(const AVFormatContext* reopened, const AVFormatContext* standIn)
{
    // Streams are compared by position, so the same streams in a different order fail.
    if (reopened->nb_streams != standIn->nb_streams)
        return false;
    for (unsigned i = 0; i < standIn->nb_streams; ++i) {
        const AVCodecParameters* now = reopened->streams[i]->codecpar;
        const AVCodecParameters* then = standIn->streams[i]->codecpar;
        if (now->codec_type != then->codec_type || now->codec_id != then->codec_id)
            return false;
    }
    return true;
}

bool HeaderMatches(const AVFormatContext* reopened, const AVFormatContext* standIn)
{
    // A file without a header or without time stamps never matches, so its streams are described
    // by probing.
    if ((reopened->ctx_flags & AVFMTCTX_NOHEADER) ||
        (reopened->iformat && (reopened->iformat->flags & AVFMT_NOTIMESTAMPS)) ||
        !SameStreams(reopened, standIn))
        return false;
    for (unsigned i = 0; i < standIn->nb_streams; ++i) {
        const AVStream* now = reopened->streams[i];
        const AVStream* then = standIn->streams[i];
        if (!SameRational(now->time_base, then->time_base))
            return false;
        const AVCodecParameters* a = now->codecpar;
        const AVCodecParameters* b = then->codecpar;
        switch (b->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // A width of zero or less means the header gave no picture size, which counts as no
            // match.
            if (a->width <= 0 || a->width != b->width || a->height != b->height)
                return false;
            break;
        case AVMEDIA_TYPE_AUDIO:
            if (a->sample_rate <= 0 || a->sample_rate != b->sample_rate ||
                a->ch_layout.nb_channels != b->ch_layout.nb_channels)
                return false;
            break;
        // Streams other than video and audio are compared only by kind, codec and time base.
        default:
            break;
        }
    }
    return true;
}

void TakeProbedDescription(AVFormatContext* reopened, const AVFormatContext* standIn)
{
    reopened->start_time = standIn->start_time;
    reopened->duration = standIn->duration;
    reopened->bit_rate = standIn->bit_rate;
    // Copies only as far as the shorter of the two stream lists.
    for (unsigned i = 0; i < standIn->nb_streams && i < reopened->nb_streams; ++i) {
        AVStream* st = reopened->streams[i];
        const AVStream* probed = standIn->streams[i];
        // A failed copy throws; the streams before it have already been overwritten.
        if (ffapi::avcodec_parameters_copy(st->codecpar, probed->codecpar) < 0)
            throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
        CopyTiming(st, probed);
    }
}

void TakeDiscardLevels(AVFormatContext* reopened, const AVFormatContext* standIn)
{
    // Copies only as far as the shorter list, matching streams by position.
    for (unsigned i = 0; i < standIn->nb_streams && i < reopened->nb_streams; ++i)
        reopened->streams[i]->discard = standIn->streams[i]->discard;
}
