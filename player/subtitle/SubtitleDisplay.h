#pragma once
// The display's side of the subtitle queue (play thread): retiring subtitles
// that have run out, and burning the current one into a picture as it is
// shown.

#include <SDL/SDL_video.h>

#include "player/VideoState.h"

// After a stream change frees every queued entry; otherwise retires the
// oldest entry once the video has passed its end or the next one's start.
void RetireSubtitles(PVideoState AState);
// Shows AVp's overlay in ARect with the current subtitle burnt in when its
// start has come; the queued picture itself stays as it was.
void DisplayOverlayWithSubtitle(PVideoState AState, const TVideoPicture& AVp, SDL_Rect& ARect);
