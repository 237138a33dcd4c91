#include "player/demux/StreamSwitch.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/MainThread.h"
#include "player/PlaybackOwner.h"
#include "player/demux/StreamDecoder.h"
#include "player/display/Clocks.h"
#include "player/display/PauseWake.h"

namespace {

int32_t CurrentStream(PVideoState AState, int32_t AType)
{
    switch (AType) {
    case AVMEDIA_TYPE_VIDEO:
        return AState->video_stream;
    case AVMEDIA_TYPE_AUDIO:
        return AState->audio_stream;
    default:
        return AState->subtitle_stream;
    }
}

// Null when the switch may go ahead, else the refusal.
const char* CheckSwitch(PVideoState AState, int32_t AType, int32_t AIndex)
{
    const int32_t current = CurrentStream(AState, AType);
    // Only subtitles may be off (-1).
    const int32_t lowest = AType == AVMEDIA_TYPE_SUBTITLE ? -1 : 0;
    if (current < lowest)
        return "the current stream is not valid.";
    if (AIndex < lowest || AIndex >= static_cast<int32_t>(AState->ic.load()->nb_streams))
        return "the stream index is not valid.";
    if (AIndex == current || AIndex == -1)
        return nullptr;
    const AVCodecParameters* par = AState->ic.load()->streams[AIndex]->codecpar;
    if (par->codec_type != AType)
        return "the stream type is not matched.";
    if (AType == AVMEDIA_TYPE_AUDIO && (par->sample_rate == 0 || par->ch_layout.nb_channels == 0))
        return "the audio stream is not invalid.";
    if (AType != AVMEDIA_TYPE_VIDEO && AType != AVMEDIA_TYPE_AUDIO &&
        AType != AVMEDIA_TYPE_SUBTITLE)
        return "the stream type is invalid.";
    return nullptr;
}

}  // namespace

bool SwitchStream(PVideoState AState, int32_t AType, int32_t AIndex)
{
    TPlaybackOwner* player = AState->Owner;
    // Held while the demux thread switches, so that the playback cannot be
    // closed and freed meanwhile (every close takes this lock).
    if (!player->LockData(InfiniteWait))
        return false;
    std::unique_lock<TMutex> lock(player->FDataLock, std::adopt_lock);
    if (player->FVideoState.load() != AState || !AState->ic.load())
        return false;
    // The demux thread owns the stream list (an MPEG-TS file adds streams
    // while it is read) and the queues: the switch is checked and carried
    // out there, between two reads, like a seek.
    AState->switch_type = AType;
    AState->switch_index = AIndex;
    AState->switch_refusal = nullptr;
    AState->switch_req = 1;
    WakePausedThreads(AState);
    const auto switched = [AState] { return AState->switch_req == 0; };
    if (MainThread::IsMainThread()) {
        // Open and Stop refuse to run from calls drained meanwhile: they
        // would close the record that the switch works on.
        ++player->FWaitDepth;
        MainThread::WaitDraining(switched);
        --player->FWaitDepth;
    } else
        while (!switched())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (const char* refusal = AState->switch_refusal) {
        player->ReportError(refusal, true);
        return false;
    }
    return true;
}

void CarryOutSwitch(PVideoState AState)
{
    const int32_t current = CurrentStream(AState, AState->switch_type);
    AState->switch_refusal = CheckSwitch(AState, AState->switch_type, AState->switch_index);
    if (!AState->switch_refusal && AState->switch_index != current) {
        if (current >= 0)
            CloseStreamDecoder(AState, current);
        if (AState->switch_index >= 0)
            OpenStreamDecoder(AState, AState->switch_index);
    }
    AState->switch_req = 0;
}

bool CarryOutSwitch(PVideoState AState, TReadAhead& AReadAhead, TTrackRewind& ARewind)
{
    const bool sound = AState->switch_type == AVMEDIA_TYPE_AUDIO;
    // Where the playback stands, taken before the old track goes.
    const double place = GetMasterClock(AState);
    const int32_t before = AState->audio_stream;
    CarryOutSwitch(AState);
    const int32_t track = AState->audio_stream;
    return sound && track >= 0 && track != before &&
           RewindForTrack(AState, AReadAhead, ARewind, track, place);
}
