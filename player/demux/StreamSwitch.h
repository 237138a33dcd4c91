#pragma once
// Replacing the open stream of one media type while the file plays.

#include "player/VideoState.h"
#include "player/demux/ReadAhead.h"
#include "player/demux/TrackRewind.h"

// AType: 0 video, 1 audio, 3 subtitle; AIndex: the stream's index in the
// file, or -1 for no subtitles. Runs on the owner's thread while the record
// is open: it checks the request there (a refusal is reported and kept in
// LastErrMsg), hands the switch to the demux thread and waits for it,
// keeping the main thread's call queue running.
bool SwitchStream(PVideoState AState, int32_t AType, int32_t AIndex);
// The demux thread's side: closes the current stream of the requested type
// and opens the new one, then clears the request.
void CarryOutSwitch(PVideoState AState);
// The same in the read loop: a new sound track starts where the playback
// stands (TrackRewind.h). True when the input was read back for it.
bool CarryOutSwitch(PVideoState AState, TReadAhead& AReadAhead, TTrackRewind& ARewind);
