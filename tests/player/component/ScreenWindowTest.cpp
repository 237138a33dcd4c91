// SDL on the owner's window: SDL_WINDOWID only around SDL's start, SDL's own
// window for handle 0, and the resize event handled on the play thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdlib>

#include "platform/MainThread.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"

namespace {

TEST(PlayerScreenWindow, WindowIdIsSetOnlyWhileSdlStarts)
{
    TPlayerScreen screen;
    struct Case {
        const char* name;
        HWND handle;
        int32_t screenWidth;  // a window's client size fills a zero size; SDL's own window does not
    };
    const Case cases[] = {{"owner's window", screen.Handle(), 320}, {"SDL's own window", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFFPlayer player;
        ASSERT_TRUE(player.Open(U16(ClipPath("mpeg4_mp2.avi")), c.handle, true))
            << player.LastErrMsg();
        EXPECT_EQ(std::getenv("SDL_WINDOWID"), nullptr);
        EXPECT_EQ(player.ScreenHandle(), c.handle);
        EXPECT_EQ(player.ScreenWidth(), c.screenWidth);
        EXPECT_TRUE(player.Stop(true));
    }
}

TEST(PlayerScreenWindow, ResizeEventSetsTheScreenSize)
{
    TPlayerScreen screen;
    TFFPlayer player;
    ASSERT_TRUE(screen.Open(player, "mpeg4_mp2.avi", false));
    ASSERT_EQ(player.ScreenWidth(), 320);

    // The panel tells SDL of its new size; the play thread takes it.
    screen.Panel().SetSdlActive(true);
    screen.Panel().resize(200, 150);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.ScreenHeight() != 150 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        MainThread::CheckSynchronize();
        QThread::msleep(5);
    }
    EXPECT_EQ(player.ScreenWidth(), 200);
    EXPECT_EQ(player.ScreenHeight(), 150);
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
