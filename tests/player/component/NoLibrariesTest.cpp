// Open before the libraries are loaded fails with its message and leaves
// the component usable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/MainThread.h"
#include "player/FFPlay.h"

TEST(PlayerWithoutLibraries, OpenFailsWithItsMessageAndLogsIt)
{
    MainThread::SetMainThread();
    TEngineScope engine;
    std::vector<std::string> errors;
    GetFFLogger().SetOnLog([&](const void*, uint32_t, TLogLevel level, const std::string& msg) {
        if (level == llError)
            errors.push_back(msg);
    });
    {
        TFFPlayer player;
        EXPECT_FALSE(player.AVLibLoaded());
        EXPECT_FALSE(player.Open(u"/tmp/anything.avi", 0, false));
        EXPECT_EQ(player.LastErrMsg(), "libav or libsdl not loaded.");
        // With SDL unbound a waiting stop has nothing to shut down.
        EXPECT_TRUE(player.Stop(true));
        EXPECT_EQ(player.LastErrMsg(), "libav or libsdl not loaded.");
    }
    MainThread::CheckSynchronize();
    EXPECT_EQ(errors, std::vector<std::string>{"libav or libsdl not loaded."});
    GetFFLogger().SetOnLog({});
}
