// One measured preview: a clip opened paused into SDL's own window, then
// played, then paused again, with the process's CPU time over each stretch.
#pragma once

#include <string>

struct TPlayerCosts {
    // CPU seconds per wall-clock second.
    double OpenedPaused = 0;
    double Playing = 0;
    double PausedAfterPlay = 0;
};

// Loads the player's libraries once; false with the reason.
bool PreparePlayer(std::string& AError);

// Plays AFile: opened paused, resumed, paused again; each stretch settles for
// ASettle seconds and is then measured for AMeasure seconds. False with the
// reason when the clip cannot be played.
bool MeasurePlayer(const std::string& AFile, double ASettle, double AMeasure, TPlayerCosts& ACosts,
                   std::string& AError);
