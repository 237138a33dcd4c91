// The owner's seeks: to a position of the file, or by a distance from where
// playback is.
#include <cstdio>

#include "engine/runtime/FFmpegApi.h"
#include "player/FFPlay.h"
#include "player/control/SeekRequest.h"
#include "player/control/SeekTarget.h"
#include "player/core/PlayerCore.h"
#include "player/display/Clocks.h"

void TCustomPlayer::Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
{
    TVideoState* is = FCore->FVideoState;
    if (!is)
        return;
    const AVFormatContext* ic = is->ic;
    if (!ic)
        return;  // the input is closing
    // On the playback's time line, which may start after the file and end
    // before the library's duration (streams stamped far apart).
    const TSeekTarget target = AbsoluteSeekTarget(
        APTS, ASeekFlags, is->Duration >= 0 ? is->Duration : AV_NOPTS_VALUE, is->StartTime);
    RequestSeek(is, target.Pos, target.Rel, ASeekFlags, AWaitForSeekEnd);
}

void TCustomPlayer::Seek(double ADelta, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
{
    TVideoState* is = FCore->FVideoState;
    if (!is)
        return;
    const AVFormatContext* ic = is->ic;
    if (!ic)
        return;
    int64_t bytePos = 0;
    if (ASeekFlags.Contains(TSeekFlag::sfByte)) {
        // An input without a byte stream (a capture device) has no byte
        // position to move from.
        if (!ic->pb)
            return;
        bytePos = ffapi::avio_seek(ic->pb, 0, SEEK_CUR);
        if (bytePos < 0)
            return;
    }
    const TSeekTarget target =
        RelativeSeekTarget(ADelta, ASeekFlags, GetMasterClock(is), ic->bit_rate, bytePos);
    RequestSeek(is, target.Pos, target.Rel, ASeekFlags, AWaitForSeekEnd);
}
