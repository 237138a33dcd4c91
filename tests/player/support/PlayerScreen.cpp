/*
 * Opens a clip into a player that draws on this screen's handle, found by fixture name or by
 * real-media name; both become a path and open the same way, and a failed open carries the
 * player's last error message.
 */
#include "tests/player/support/PlayerScreen.h"

#include "tests/fixtures/Clips.h"
#include "tests/fixtures/RealMedia.h"

// The comma expression loads the player libraries in the initialiser list, before any Open.
TPlayerScreen::TPlayerScreen() : FLibrariesLoaded((LoadPlayerLibraries(), true))
{}

::testing::AssertionResult TPlayerScreen::Open(TCustomPlayer& APlayer, const std::string& AClip,
                                               bool APaused)
{
    return OpenPath(APlayer, ClipPath(AClip), APaused);
}

::testing::AssertionResult TPlayerScreen::OpenReal(TCustomPlayer& APlayer, const std::string& AName,
                                                   bool APaused)
{
    return OpenPath(APlayer, RealMediaPath(AName), APaused);
}

::testing::AssertionResult TPlayerScreen::OpenPath(TCustomPlayer& APlayer, const std::string& APath,
                                                   bool APaused)
{
    if (!APlayer.Open(U16(APath), Handle(), APaused))
        return ::testing::AssertionFailure() << APlayer.LastErrMsg();
    return ::testing::AssertionSuccess();
}
