// Opening and closing one playback: the record, its demux and refresh threads.
#include "player/core/PlaybackSession.h"

#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include "engine/runtime/FFmpegApi.h"
#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "player/core/PlayerCore.h"
#include "player/demux/DemuxThread.h"
#include "player/display/Display.h"
#include "player/display/PauseWake.h"
#include "player/video/VideoDecoder.h"

namespace {

// Starts a thread of the playback; null when the system refuses one.
std::unique_ptr<TThread> StartPlaybackThread(int (*ABody)(PVideoState), PVideoState AState)
{
    try {
        auto thread = std::make_unique<TThread>([ABody, AState](TThread&) { ABody(AState); });
        thread->Resume();
        return thread;
    } catch (const std::system_error&) {
        return nullptr;
    }
}

// Waits until done() holds; the main thread keeps its call queue running,
// since the demux thread may be handing work to it meanwhile.
void WaitForPlayback(int& AWaitDepth, const std::function<bool()>& ADone)
{
    if (MainThread::IsMainThread()) {
        ++AWaitDepth;
        MainThread::WaitDraining(ADone);
        --AWaitDepth;
        return;
    }
    while (!ADone())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

bool OpenSession(TPlayerCore* APlayer, const std::u16string& AFileName,
                 const AVInputFormat* AFormat, bool APaused)
{
    if (APlayer->FVideoState.load())
        throw EAssertionFailed("OpenSession: the player still has a playback.");
    std::unique_ptr<TVideoState> is(new (std::nothrow) TVideoState);
    if (!is) {
        APlayer->ReportError("av_mallocz() failed.", true);
        return false;
    }
    is->Owner = APlayer;
    if (APaused) {
        is->paused = 1;
        is->open_paused = 1;
        is->pause_time = ffapi::av_gettime() / 1000000.0;
        APlayer->Fstep = false;
    }
    // A shortened name would open another file: such a name is refused.
    if (AFileName.size() > VideoStateFileNameSize) {
        APlayer->ReportError("The file name is longer than 1024 characters.", true);
        return false;
    }
    is->filename = AFileName;
    is->iformat = AFormat;
    is->ytop = 0;
    is->xleft = 0;
    is->av_sync_type = APlayer->Fav_sync_type;

    is->parse_tid = StartPlaybackThread(DemuxThread, is.get());
    if (!is->parse_tid) {
        APlayer->ReportError("SDL_CreateThread() failed.", true);
        return false;
    }
    WaitForPlayback(APlayer->FWaitDepth, [&is] { return is->Opened != 0; });

    if (is->Opened > 0) {
        if (!is->video_st.load() && !APlayer->Fdisplay_disable)
            is->show_audio = APlayer->FShowAudio;
        is->refresh_tid = StartPlaybackThread(RefreshThread, is.get());
        if (!is->refresh_tid) {
            // The file is open, but nothing would show it: close it again.
            CloseSession(is.get());
            APlayer->ReportError("SDL_CreateThread() failed.", true);
            return false;
        }
        APlayer->FPlayback = std::move(is);
        APlayer->FVideoState = APlayer->FPlayback.get();
        return true;
    }

    // Opening failed: the demux thread is closing what it opened.
    WaitForPlayback(APlayer->FWaitDepth, [&is] { return is->Opened != -1; });
    JoinPlayerThread(*is->parse_tid);
    is.reset();
    APlayer->ResetPlayOptions();
    return false;
}

void CloseSession(PVideoState AState)
{
    AState->abort_request = 1;
    WakePausedThreads(AState);
    if (AState->parse_tid)
        JoinPlayerThread(*AState->parse_tid);
    if (AState->refresh_tid)
        JoinPlayerThread(*AState->refresh_tid);
    AState->parse_tid.reset();
    AState->refresh_tid.reset();
    // Before SDL shuts down, which would leave the overlays dangling.
    FreePictureQueue(AState);
}
