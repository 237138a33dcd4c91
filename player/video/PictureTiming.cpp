#include "player/video/PictureTiming.h"

#include <algorithm>

#include "player/video/VideoDecoder.h"

namespace {

// The decoding stamp was picked although the picture has a stamp of its own.
bool DecodingStampOverOwn(const TPictureStamps& AStamps, int64_t AChosen)
{
    return AStamps.Reordered != AV_NOPTS_VALUE && AChosen != AStamps.Reordered;
}

// The choice was the fault counts', and the picture's own stamp has had no
// more faults than the decoding stamps (a tie, which keeps the decoding one).
bool OwnStampAsFaultless(const TPictureStamps& AStamps)
{
    return AStamps.DecoderReorderPts != 0 && AStamps.FaultyPts <= AStamps.FaultyDts;
}

// Exception 2: the stamps lead by more than the decoder holds back.
bool LeadBeyondDelay(const TPictureStamps& AStamps, int64_t AChosen)
{
    return DecodingStampOverOwn(AStamps, AChosen) && AStamps.StampLead > AStamps.Delay &&
           OwnStampAsFaultless(AStamps);
}

// A stamp without a lead that only copies the decoding stamp: a B-picture of
// a stream whose reference pictures come without stamps.
bool CopiedDecodingStamp(const TPictureStamps& AStamps)
{
    return AStamps.StampLead == 0 && AStamps.StampsPartial && AStamps.Reordered == AStamps.Dts;
}

// Exception 3: the chosen stamp is a decoding stamp.
bool TimedByDecodingStamp(const TPictureStamps& AStamps, int64_t AChosen)
{
    return AStamps.DecodingStampsOnly || AChosen != AStamps.Reordered ||
           CopiedDecodingStamp(AStamps);
}

}  // namespace

TPictureTime TimePicture(const TPictureStamps& AStamps)
{
    const int64_t chosen = ChooseVideoTimeStamp(AStamps.DecoderReorderPts, AStamps.Reordered,
                                                AStamps.Dts, AStamps.FaultyPts, AStamps.FaultyDts);
    if (chosen == AV_NOPTS_VALUE)
        return {TPictureTimeStep::AfterLatest, AV_NOPTS_VALUE};
    if (LeadBeyondDelay(AStamps, chosen))
        return {TPictureTimeStep::OwnStamp, AStamps.Reordered};
    if (TimedByDecodingStamp(AStamps, chosen))
        return {TPictureTimeStep::DecodingStampMovedBack,
                chosen - std::max<int64_t>(0, AStamps.Delay - AStamps.StampLead)};
    return {TPictureTimeStep::ChosenStamp, chosen};
}
