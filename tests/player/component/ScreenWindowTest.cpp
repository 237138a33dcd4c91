// SDL on the owner's window: SDL_WINDOWID only around SDL's start, SDL's own
// window for handle 0, the environment's list never changed once threads run,
// and the resize event handled on the play thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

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

// The entries of the environment's list, as pointers: another thread's getenv
// reads them while a playback opens.
std::vector<const char*> EnvironmentList()
{
    std::vector<const char*> list;
    for (char** entry = environ; *entry; ++entry)
        list.push_back(*entry);
    return list;
}

TEST(PlayerScreenWindow, OpenLeavesTheEnvironmentListAsItIs)
{
    TPlayerScreen screen;
    const char* foundDriver = std::getenv("SDL_AUDIODRIVER");
    ASSERT_NE(foundDriver, nullptr);
    const std::string found = foundDriver;
    char** const list = environ;
    const std::vector<const char*> entries = EnvironmentList();

    TFFPlayer player;
    // A named driver reaches SDL whether or not this machine has it; the
    // default is the driver the program was started with.
    player.SetAudioDriver(adDirectSound);
    player.Open(U16(ClipPath("mpeg4_mp2.avi")), screen.Handle(), true);
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "pulse");
    EXPECT_TRUE(player.Stop(true));
    player.SetAudioDriver(adDefault);
    for (HWND handle : {screen.Handle(), HWND(0)}) {
        ASSERT_TRUE(player.Open(U16(ClipPath("mpeg4_mp2.avi")), handle, true))
            << player.LastErrMsg();
        EXPECT_EQ(std::getenv("SDL_AUDIODRIVER"), found);
        EXPECT_EQ(std::getenv("SDL_WINDOWID"), nullptr);
        EXPECT_TRUE(player.Stop(true));
    }
    EXPECT_EQ(environ, list);
    EXPECT_EQ(EnvironmentList(), entries);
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
