/*
 * Loads the player's libraries once and sends the FFmpeg logger's lines into a list that the take
 * functions read and empty. It also makes the shown panel whose native handle SDL draws on, and
 * wraps a few player hooks for tests. The logger's callback appends to LoggedLines. TakeLines
 * first runs the main thread's pending calls, then filters by level and clears the list, so each
 * line is returned by one take at most.
 */
#include "tests/player/support/PlayerTestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

#include "engine/common/FFUtils.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/MainThread.h"
#include "platform/TextCodec.h"
#include "player/core/PlayerCore.h"
#include "player/display/ScreenWindowProbe.h"

namespace {
std::vector<std::pair<TLogLevel, std::string>> LoggedLines;  // main thread only

// Lines whose level compares above AMaxLevel are discarded as well, not kept for a later take,
// because the whole list is cleared.
std::vector<std::string> TakeLines(TLogLevel AMaxLevel)
{
    MainThread::CheckSynchronize();
    std::vector<std::string> lines;
    for (const auto& [level, msg] : LoggedLines)
        if (level <= AMaxLevel)
            lines.push_back(msg);
    LoggedLines.clear();
    return lines;
}
}  // namespace

void LoadPlayerLibraries()
{
    // The lambda runs on the first call only. A failed load stays failed for the rest of the
    // program, and every later call asserts again with the loader's last message.
    static bool loaded = [] {
        GetFFLogger().SetOnLog(
            [](const void*, uint32_t, TLogLevel ALevel, const std::string& AMsg) {
                LoggedLines.emplace_back(ALevel, AMsg);
            });
        return GlobalFFmpegLoader().Load(PlayerLibraries);
    }();
    ASSERT_TRUE(loaded) << GlobalFFmpegLoader().LastErrMsg();
}

TScreenWindow::TScreenWindow() : FPanel(std::make_unique<TScreenPanel>(nullptr))
{
    FPanel->resize(320, 240);
    FPanel->show();
    // Processes the pending events of the show before the native handle is read.
    QCoreApplication::processEvents();
    FHandle = FPanel->WindowHandle();
}

HWND StaleWindowHandle()
{
    HWND handle;
    {
        TScreenWindow window;
        handle = window.Handle();
    }
    // Let the destroy request reach the X server (bounded, generous).
    int width = 0, height = 0;
    std::string reason;
    // Polls every 10 ms, at most 200 times (about 2 s plus event handling), while the window can
    // still be queried; the handle is returned even if the window is still there after the last
    // poll.
    for (int i = 0; i < 200 && QueryScreenWindow(handle, width, height, reason); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return handle;
}

std::vector<std::string> TakeLoggedErrors()
{
    return TakeLines(llError);
}

std::vector<std::string> TakeLoggedLines(TLogLevel AMaxLevel)
{
    return TakeLines(AMaxLevel);
}

std::u16string U16(const std::string& AUtf8)
{
    return Utf8ToUtf16(AUtf8);
}

void KeepOpenedDuration(TCustomPlayer& APlayer, int64_t& ADuration)
{
    APlayer.SetOnFileOpen([&ADuration](TCustomPlayer*, int64_t AOpened, int32_t, int32_t, int32_t&,
                                       int32_t&) { ADuration = AOpened; });
}

void RequestSeekTo(TCustomPlayer& APlayer, int64_t APos, int64_t ARel)
{
    // Goes past the player's seek operations straight to the video state's seek request, so the
    // player must already have an open video state.
    TVideoState* is = PlayerCoreOf(APlayer).FVideoState;
    is->Seek.Ask(APos, ARel, SeekFlagsToAVFlags({TSeekFlag::sfAny}));
}
