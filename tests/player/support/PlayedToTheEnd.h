#pragma once
// A generated clip played from the open to its end, a real-time
// measurement: the end comes after the clip's length and the positions rise
// with the wall clock on the way.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/RealTimeRuns.h"

// What the playback showed besides its pace.
struct TPlayedToTheEnd {
    int64_t Duration = -1;         // reported at the open
    int64_t CurrentAfterEnd = -1;  // CurrentPTS half a second after the end
    std::vector<int64_t> Positions;
};

// Plays AClip on AScreen from the open (not paused) to its end. Held when
// the end came ALength seconds (within 0.3) after the open and the positions
// rose with the wall clock from half a second after the open to the end.
TRealTimeRun PlayToTheEnd(TPlayerScreen& AScreen, const std::string& AClip, double ALength,
                          TPlayedToTheEnd& APlayed);
