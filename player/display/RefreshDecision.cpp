/*
 * Decides the fate of the head picture: wait, drop, show late or show. NextDueTime gives the due
 * time of the picture after it.
 */
#include "player/display/RefreshDecision.h"

#include "platform/Exceptions.h"

double NextDueTime(int32_t AQueued, double AHeadDue, double AHeadPts, double AOtherDue,
                   double AVideoClock)
{
    if (AQueued > 1) {
        if (AOtherDue < AHeadDue)
            throw EAssertionFailed("RefreshVideo: picture due times out of order.");
        return AOtherDue;
    }
    // When the head is alone: with due 10.0, pts 4.0 and video clock 4.04, the result is 10.04.
    return AHeadDue + AVideoClock - AHeadPts;
}

TRefreshAction DecideRefresh(const TRefreshHead& AHead)
{
    if (AHead.Now < AHead.DueTime)
        return TRefreshAction::raWait;
    if (AHead.Forced || (AHead.FrameDrop && AHead.Now > AHead.NextDue && !AHead.IsDevice)) {
        // A lone picture is kept unless it is more than LatePictureLimit late and is not the last
        // one.
        if (AHead.Forced || AHead.Queued > 1 ||
            (AHead.Now > AHead.NextDue + LatePictureLimit && !AHead.Last))
            return TRefreshAction::raDrop;
        return TRefreshAction::raShowLate;
    }
    return TRefreshAction::raShow;
}
