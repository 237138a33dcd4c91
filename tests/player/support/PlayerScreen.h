#pragma once
// The fixture of the tests that play the generated clips: the player's
// libraries loaded (once for the program), then a native window shown for
// SDL, on which a test opens its players.

#include <gtest/gtest.h>

#include <string>

#include "player/FFPlay.h"
#include "tests/player/support/PlayerTestSupport.h"

class TPlayerScreen {
public:
    TPlayerScreen();
    HWND Handle() const { return FWindow.Handle(); }
    TScreenPanel& Panel() { return FWindow.Panel(); }
    // Opens the generated clip AClip (its name in the clip folder) in APlayer
    // on this window; a failure carries the player's message.
    ::testing::AssertionResult Open(TCustomPlayer& APlayer, const std::string& AClip, bool APaused);
    // Opens the real file AName ("ts/sample_h264.ts", see RealMedia.h).
    ::testing::AssertionResult OpenReal(TCustomPlayer& APlayer, const std::string& AName,
                                        bool APaused);

private:
    ::testing::AssertionResult OpenPath(TCustomPlayer& APlayer, const std::string& APath,
                                        bool APaused);

    bool FLibrariesLoaded;  // before the window is made
    TScreenWindow FWindow;
};
