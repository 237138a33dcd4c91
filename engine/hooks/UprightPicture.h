#pragma once
// Decoded pictures stood upright, mirrored and turned by quarter turns as a
// display matrix asks (engine/hooks/DisplayTurn.h), before the hooks, the
// filters and the scaler see them.
//
// The planes are turned as they are for every format whose chroma is
// subsampled alike both ways (4:2:0, 4:4:4, gray, packed RGB, NV12, ...);
// other formats (4:2:2, 4:1:1, packed YUV, palettes) are first converted to
// the nearest format that turns. One turner belongs to one input stream: its
// pictures come from a pool that is made once for a size and format, so no
// picture is allocated while the size stays, even when the encoder keeps
// earlier pictures.

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "engine/common/MediaOwners.h"
#include "engine/hooks/DisplayTurn.h"
#include "engine/hooks/PictureGeometry.h"

// Whether the planes of pictures in pixFmt can be turned as they are.
bool PlanesTurn(int pixFmt);

// The format a picture of pixFmt is converted to before it is turned
// (pixFmt itself when its planes turn).
int TurnableFormat(int pixFmt);

// What pictures of the geometry in become once stood upright by turn: the
// sides swapped and the sample aspect inverted by a quarter turn, and the
// format converted when its planes do not turn.
TPictureGeometry UprightGeometry(const TPictureGeometry& in, TPictureTurn turn);

// Mirrors and turns the planes of src as turn says (not none) into dst, whose
// size is src's with the sides swapped for 1 and 3 quarter turns; both in a
// format whose planes turn. False for any other format.
bool TurnPlanes(const AVFrame* src, AVFrame* dst, TPictureTurn turn);

class TUprightPicture {
public:
    TUprightPicture() = default;
    TUprightPicture(const TUprightPicture&) = delete;
    TUprightPicture& operator=(const TUprightPicture&) = delete;

    // picture stood upright as turn says, with its properties (the sample
    // aspect ratio turned along, no display matrix); picture itself when the
    // turn changes nothing. Valid until the next call; null when out of
    // memory.
    AVFrame* Turn(const AVFrame* picture, TPictureTurn turn);
    // picture turned clockwise by quarterTurns (0 to 3), not mirrored.
    AVFrame* Turn(const AVFrame* picture, int quarterTurns)
    {
        return Turn(picture, TPictureTurn{quarterTurns, false});
    }

private:
    // A picture of the turner's own for the next output.
    bool NextPicture(int pixFmt, int width, int height);
    // picture converted into FConverted when its planes do not turn.
    const AVFrame* Turnable(const AVFrame* picture);

    TBufferPoolPtr FPool;
    int FPoolFormat = -1, FPoolWidth = 0, FPoolHeight = 0;
    TAVFramePtr FTurned;
    TSwsContextPtr FConvert;
    TAVFramePtr FConverted;
};
