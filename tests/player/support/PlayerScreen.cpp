#include "tests/player/support/PlayerScreen.h"

#include "tests/fixtures/Clips.h"

TPlayerScreen::TPlayerScreen() : FLibrariesLoaded((LoadPlayerLibraries(), true))
{}

::testing::AssertionResult TPlayerScreen::Open(TCustomPlayer& APlayer, const std::string& AClip,
                                               bool APaused)
{
    if (!APlayer.Open(U16(ClipPath(AClip)), Handle(), APaused))
        return ::testing::AssertionFailure() << APlayer.LastErrMsg();
    return ::testing::AssertionSuccess();
}
