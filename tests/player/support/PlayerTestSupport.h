#pragma once
// Shared pieces of the player tests: libraries loaded once, a native X
// window for SDL, and the player's log lines.

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/FFmpegLogger.h"
#include "player/FFPlay.h"
#include "vcl/controls/ScreenPanel.h"

// Loads the player's libraries once for the whole program (fails the test
// when they cannot be loaded).
void LoadPlayerLibraries();

// The preview panel, shown on its own, whose X id SDL can use.
class TScreenWindow {
public:
    TScreenWindow();
    HWND Handle() const { return FHandle; }
    TScreenPanel& Panel() { return *FPanel; }

private:
    std::unique_ptr<TScreenPanel> FPanel;
    HWND FHandle = 0;
};

// The X id of a window that existed and is gone.
HWND StaleWindowHandle();

// Error lines the logger delivered since the last call (drains the main
// thread's call queue first).
std::vector<std::string> TakeLoggedErrors();
// Every line up to AMaxLevel delivered since the last take (drains first).
std::vector<std::string> TakeLoggedLines(TLogLevel AMaxLevel);

std::u16string U16(const std::string& AUtf8);

// Keeps the duration the player reports when a file opens in ADuration.
void KeepOpenedDuration(TCustomPlayer& APlayer, int64_t& ADuration);

// Posts a seek request (microseconds, any frame) the way the player's seek
// operations do, without waiting for it.
void RequestSeekTo(TCustomPlayer& APlayer, int64_t APos, int64_t ARel);
