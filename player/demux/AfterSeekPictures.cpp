#include "player/demux/AfterSeekPictures.h"

#include "engine/runtime/FFmpegApi.h"
#include "player/display/DueTime.h"

bool PassOverBeforeExactPlace(PVideoState AState, AVFrame* AFrame, int64_t& APts)
{
    if (AState->video_skip_until == AV_NOPTS_VALUE || APts == AV_NOPTS_VALUE)
        return false;
    const int64_t start =
        ffapi::av_rescale_q(APts, AState->video_st.load()->time_base, AV_TIME_BASE_Q);
    AVFrame* held = AState->video_skip_held.get();
    if (start >= AState->video_skip_until) {
        const bool covers = start == AState->video_skip_until;
        AState->video_skip_until = AV_NOPTS_VALUE;
        if (!held || !held->buf[0] || covers) {
            if (held)
                ffapi::av_frame_unref(held);
            return false;
        }
        AVFrame* next = AState->video_skip_next.get();
        ffapi::av_frame_move_ref(next, AFrame);
        AState->video_skip_next_pts = APts;
        ffapi::av_frame_move_ref(AFrame, held);
        APts = AState->video_skip_held_pts;
        return false;
    }
    if (!held) {
        AState->video_skip_held.reset(ffapi::av_frame_alloc());
        AState->video_skip_next.reset(ffapi::av_frame_alloc());
        held = AState->video_skip_held.get();
    }
    if (!held || !AState->video_skip_next) {
        AState->video_skip_held.reset();
        ffapi::av_frame_unref(AFrame);
        return true;
    }
    ffapi::av_frame_unref(held);
    ffapi::av_frame_move_ref(held, AFrame);
    AState->video_skip_held_pts = APts;
    return true;
}

bool PassOverUnrebuilt(PVideoState AState, AVFrame* AFrame)
{
    if (AState->video_recovered ||
        !(AState->video_ctx.load()->flags & AV_CODEC_FLAG_OUTPUT_CORRUPT))
        return false;
    if (!(AFrame->flags & AV_FRAME_FLAG_CORRUPT)) {
        AState->video_recovered = true;
        return false;
    }
    ffapi::av_frame_unref(AFrame);
    return true;
}

bool TakeNextPicture(PVideoState AState, AVFrame* AFrame, int64_t& APts)
{
    AVFrame* next = AState->video_skip_next.get();
    if (!next || !next->buf[0])
        return false;
    ffapi::av_frame_move_ref(AFrame, next);
    APts = AState->video_skip_next_pts;
    return true;
}

bool StampedBehind(PVideoState AState, int64_t APts)
{
    if (APts == AV_NOPTS_VALUE)
        return false;
    const int64_t latest = AState->video_latest_pts;
    if (latest != AV_NOPTS_VALUE && APts < latest &&
        static_cast<double>(latest - APts) * av_q2d(AState->video_st.load()->time_base) <
            NoSyncThreshold)
        return true;
    AState->video_latest_pts = APts;
    return false;
}

bool TakeHeldPicture(PVideoState AState, AVFrame* AFrame, int64_t& APts)
{
    AState->video_skip_until = AV_NOPTS_VALUE;
    if (!AState->video_skip_held || !AState->video_skip_held->buf[0])
        return false;
    ffapi::av_frame_move_ref(AFrame, AState->video_skip_held.get());
    APts = AState->video_skip_held_pts;
    return true;
}
