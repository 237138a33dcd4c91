#pragma once
// A seek past the last picture, where the sound plays on: the sound is the
// clock, it plays from the target and the last picture shows.

#include <cstdint>

#include "player/demux/ReadAhead.h"

// Whether a target lies past the last picture.
enum class TPastPictures {
    // A picture lasts past it, or none was found to end before it; the
    // read-ahead goes on where the read position stands.
    No,
    // No picture lasts past it to the end of the input.
    Yes,
    // Pictures go on after it, as the sound's place for it showed: the
    // read position was moved, and the seek is carried out again.
    Moved,
};

// Whether any picture from the read-ahead on to the end of the input lasts
// past ATarget (microseconds). Reads ahead on while only sound comes, up to
// a limit past the target (then No). When the read-ahead grows too long
// before it reaches the target (minutes of sound after a key frame), the
// sound stream puts the read position at the target (AFlags: the seek's)
// and the packets from there tell.
TPastPictures PastLastPicture(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget,
                              int AFlags);

// Past the last picture the sound is the clock: positions the input by the
// sound stream at ATarget (microseconds) and keeps of the read-ahead only
// the pictures, which end there. False when the demuxer refuses the place
// (the read-ahead then stays as it is).
bool LandPastLastPicture(PVideoState AState, TReadAhead& AReadAhead, int64_t ATarget, int AFlags);
