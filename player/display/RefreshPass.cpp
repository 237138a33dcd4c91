// The refresh pass: takes the head picture of the queue once due, drops late
// ones, and draws; play thread only.
#include <SDL/SDL.h>

#include <mutex>
#include <optional>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/SDLApi.h"
#include "player/PlaybackOwner.h"
#include "player/display/Clocks.h"
#include "player/display/Display.h"
#include "player/display/DisplayArea.h"
#include "player/display/DueTime.h"
#include "player/display/PictureRect.h"
#include "player/display/RefreshDecision.h"
#include "player/subtitle/SubtitleDisplay.h"

namespace {

// Takes the head picture off the queue and tells the decoder there is room.
// A drawn head is kept whole in pictq_shown; its entry takes the old one.
// AShown: the head was drawn (not dropped), which uses up what a pause may
// still show.
void AdvancePictureQueue(PVideoState AState, bool AShown)
{
    std::lock_guard lock(AState->pictq_mutex);
    TVideoPicture& head = AState->pictq[AState->pictq_rindex];
    AState->pictq_rindex = (AState->pictq_rindex + 1) % VideoPictureQueueSize;
    if (AState->pictq_drawn == &head) {
        std::swap(head, AState->pictq_shown);
        AState->pictq_drawn = &AState->pictq_shown;
    }
    if (AShown && AState->show_while_paused > 0)
        --AState->show_while_paused;
    --AState->pictq_size;
    AState->pictq_cond.notify_one();
}

// The head picture becomes the one the display draws.
void DrawHead(PVideoState AState)
{
    {
        std::lock_guard lock(AState->pictq_mutex);
        AState->pictq_drawn = &AState->pictq[AState->pictq_rindex];
        AState->pictq_drawn_stale = false;
    }
    UpdateDisplay(AState);
}

// The video clock takes the time of the head picture.
void TakeHeadTime(PVideoState AState, double ANow)
{
    const TVideoPicture& vp = AState->pictq[AState->pictq_rindex];
    AState->video_current_pts = vp.pts;
    AState->video_current_pts_drift = vp.pts - ANow;
    AState->video_current_pos = vp.pos;
    if (!ExternalClockStarted(AState))
        StartExternalClock(AState, vp.pts);
}

// Shows the head picture: the video clock takes its time, and with AConsume
// it leaves the queue.
void ShowHead(PVideoState AState, double ANow, bool AConsume)
{
    TakeHeadTime(AState, ANow);
    RetireSubtitles(AState);
    DrawHead(AState);
    if (AConsume)
        AdvancePictureQueue(AState, true);
}

int32_t QueuedPictures(PVideoState AState)
{
    std::lock_guard lock(AState->pictq_mutex);
    return AState->pictq_size;
}

// Sound without pictures: the display (the audio display) and the position.
void RefreshSoundOnly(PVideoState AState)
{
    if (AState->audio_st.load()) {
        UpdateDisplay(AState);
        AState->Owner->UpdatePosition();
    }
}

// A pause holds the picture on the screen. It shows at once (a paused
// display keeps no time) only the first picture of a new position and the
// picture of a step. True when the head was shown.
bool ShowWhilePaused(PVideoState AState, double ANow, bool AConsume)
{
    if (AState->show_while_paused > 0) {
        // Shown now, whatever its due time (the first picture of an open or
        // a seek may be due from the flush, long before it was decoded): the
        // pictures after it are due from here, and a resume counts the
        // pause from here. A picture a flush made due at once (0) keeps the
        // timing as it is.
        double due = 0.0;
        {
            std::lock_guard lock(AState->pictq_mutex);
            due = AState->pictq[AState->pictq_rindex].due_time;
        }
        if (due > 0.0)
            ShiftDueTimes(AState, ANow - due);
        ShowHead(AState, ANow, AConsume);
        return true;
    }
    if (!AConsume)
        UpdateDisplay(AState);
    return false;
}

// What to do with the head picture, or nothing while it is not yet due.
std::optional<TRefreshAction> HeadAction(PVideoState AState, double ANow, int32_t AQueued,
                                         bool AForced)
{
    PVideoState is = AState;
    const TVideoPicture& vp = is->pictq[is->pictq_rindex];
    const TVideoPicture& other = is->pictq[(is->pictq_rindex + 1) % VideoPictureQueueSize];
    double due = 0.0, otherDue = 0.0;
    {
        std::lock_guard lock(is->pictq_mutex);
        due = vp.due_time;
        otherDue = other.due_time;
    }
    if (ANow < due)
        return std::nullopt;
    const double next = NextDueTime(AQueued, due, vp.pts, otherDue, is->video_clock);
    const bool last = AQueued == 1 && is->video_ended != 0;
    return DecideRefresh(
        {ANow, due, next, AQueued, AForced, is->Owner->Fframedrop != 0, is->IsDevice != 0, last});
}

// The clock passes a picture dropped for lateness (never going back): a
// clock left behind would have the decoder queue every following picture as
// behind, due at once, and the pass drop them all. A forced drop is of the
// position before a seek.
void DropHead(PVideoState AState, double ANow, bool AForced)
{
    if (!AForced && AState->pictq[AState->pictq_rindex].pts > GetVideoClock(AState))
        TakeHeadTime(AState, ANow);
    AdvancePictureQueue(AState, false);
}

}  // namespace

void RefreshVideo(PVideoState AState, bool AConsume)
{
    PVideoState is = AState;
    if (!is->video_st.load()) {
        RefreshSoundOnly(is);
        return;
    }
    bool undisturbed = true;
    for (;;) {
        const int32_t queued = QueuedPictures(is);
        // Pictures queued before the decoder took a seek's flush are of the
        // old position: they go unseen. Read after the count, so that no
        // picture of the new position can be among the counted ones.
        const bool forced = is->Seek.OldPicturesQueued();
        if (queued == 0) {
            if (!AConsume)
                UpdateDisplay(is);
            break;
        }
        const double now = ffapi::av_gettime() / 1000000.0;
        if (!forced && is->paused != 0) {
            // Reported even after the pictures a seek dropped: no later pass
            // reports while the pause holds it.
            if (ShowWhilePaused(is, now, AConsume))
                undisturbed = true;
            break;
        }
        const std::optional<TRefreshAction> action = HeadAction(is, now, queued, forced);
        if (!action)
            return;
        if (IsLate(*action))
            is->skip_frames = is->skip_frames * SkipFramesGrowth;
        if (*action == TRefreshAction::raDrop) {
            DropHead(is, now, forced);
            undisturbed = false;
            continue;
        }
        ShowHead(is, now, AConsume);
        break;
    }
    // A pass that dropped a picture reports nothing, but CurrentPTS follows
    // the picture it showed: a pause after it stops the passes, and would
    // hold the place from before (the end, before a rewind's pictures).
    if (undisturbed)
        is->Owner->UpdatePosition();
    else
        is->Owner->UpdateCurrentPTS(is);
}

void DisplayPicture(PVideoState AState)
{
    PVideoState is = AState;
    TPlaybackOwner* player = is->Owner;
    // Only the play thread changes pictq_drawn, so it reads it unlocked.
    if (!is->pictq_drawn)
        return;
    const TVideoPicture& vp = *is->pictq_drawn;
    if (!vp.overlay || !player->Fscreen)
        return;
    const AVRational sar = vp.pic_ref ? vp.pic_ref->sample_aspect_ratio : AVRational{0, 1};
    const float ar = DisplayAspectRatio(player->FAspectRatio, is->width, is->height, sar.num,
                                        sar.den, vp.width, vp.height);
    const TPictureRect r = FitPictureRect(is->width, is->height, ar);
    PaintBandsAround(player, is, r);
    SDL_Rect rect{static_cast<Sint16>(is->xleft + r.x), static_cast<Sint16>(is->ytop + r.y),
                  static_cast<Uint16>(r.w), static_cast<Uint16>(r.h)};
    DisplayOverlayWithSubtitle(is, vp, rect);
}
