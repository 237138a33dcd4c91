// The pictures after a seek: which the video decode thread passes over
// before the place the seek shows from, and which it holds back to show.
#include "engine/runtime/FFmpegApi.h"
#include "player/VideoState.h"
#include "player/demux/Seek.h"
#include "player/display/DueTime.h"

void TSeek::TakeFlush()
{
    video_recovered = false;
    video_skip_until = seek_exact_target;
    if (video_skip_held) {
        ffapi::av_frame_unref(video_skip_held.get());
        ffapi::av_frame_unref(video_skip_next.get());
    }
    video_skip_held_pts = AV_NOPTS_VALUE;
    video_latest_pts = AV_NOPTS_VALUE;
    // A picture without a time goes on from the seek's place, not from the
    // pictures before it.
    if (seek_exact_target != AV_NOPTS_VALUE)
        FState.video_clock = static_cast<double>(seek_exact_target) / AV_TIME_BASE;
}

void TSeek::PictureDecoded()
{
    if (seek_done != 0 && seek_flushed != 0) {
        seek_done = 0;
        seek_paused = 0;
    }
}

bool TSeek::PassOverBeforeExactPlace(AVFrame* AFrame, int64_t& APts)
{
    if (video_skip_until == AV_NOPTS_VALUE || APts == AV_NOPTS_VALUE)
        return false;
    const int64_t start =
        ffapi::av_rescale_q(APts, FState.video_st.load()->time_base, AV_TIME_BASE_Q);
    AVFrame* held = video_skip_held.get();
    if (start >= video_skip_until) {
        const bool covers = start == video_skip_until;
        video_skip_until = AV_NOPTS_VALUE;
        if (!held || !held->buf[0] || covers) {
            if (held)
                ffapi::av_frame_unref(held);
            return false;
        }
        AVFrame* next = video_skip_next.get();
        ffapi::av_frame_move_ref(next, AFrame);
        video_skip_next_pts = APts;
        ffapi::av_frame_move_ref(AFrame, held);
        APts = video_skip_held_pts;
        return false;
    }
    if (!held) {
        video_skip_held.reset(ffapi::av_frame_alloc());
        video_skip_next.reset(ffapi::av_frame_alloc());
        held = video_skip_held.get();
    }
    if (!held || !video_skip_next) {
        video_skip_held.reset();
        ffapi::av_frame_unref(AFrame);
        return true;
    }
    ffapi::av_frame_unref(held);
    ffapi::av_frame_move_ref(held, AFrame);
    video_skip_held_pts = APts;
    return true;
}

bool TSeek::PassOverUnrebuilt(AVFrame* AFrame)
{
    if (video_recovered || !(FState.video_ctx.load()->flags & AV_CODEC_FLAG_OUTPUT_CORRUPT))
        return false;
    if (!(AFrame->flags & AV_FRAME_FLAG_CORRUPT)) {
        video_recovered = true;
        return false;
    }
    ffapi::av_frame_unref(AFrame);
    return true;
}

bool TSeek::TakeNextPicture(AVFrame* AFrame, int64_t& APts)
{
    AVFrame* next = video_skip_next.get();
    if (!next || !next->buf[0])
        return false;
    ffapi::av_frame_move_ref(AFrame, next);
    APts = video_skip_next_pts;
    return true;
}

// A picture stamped before the latest one since the flush, by less than a
// break in the stamps (NoSyncThreshold), is dropped: shown, it would take the
// position back, and the picture after it would wait until the clock has
// made up the step.
bool TSeek::StampedBehind(int64_t APts)
{
    if (APts == AV_NOPTS_VALUE)
        return false;
    const int64_t latest = video_latest_pts;
    if (latest != AV_NOPTS_VALUE && APts < latest &&
        static_cast<double>(latest - APts) * av_q2d(FState.video_st.load()->time_base) <
            NoSyncThreshold)
        return true;
    video_latest_pts = APts;
    return false;
}

bool TSeek::PassOver(AVFrame* AFrame, int64_t& APts)
{
    if (StampedBehind(APts)) {
        ffapi::av_frame_unref(AFrame);
        return true;
    }
    return PassOverBeforeExactPlace(AFrame, APts);
}

bool TSeek::TakeHeldPicture(AVFrame* AFrame, int64_t& APts)
{
    video_skip_until = AV_NOPTS_VALUE;
    if (!video_skip_held || !video_skip_held->buf[0])
        return false;
    ffapi::av_frame_move_ref(AFrame, video_skip_held.get());
    APts = video_skip_held_pts;
    return true;
}
