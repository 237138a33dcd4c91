#pragma once
// The length of a chained Ogg: sound streams one after another in one file,
// each from its own start and at its own rate, as recorded internet radio
// is. The library reads the last stream's end as the file's duration (1.09 s
// of a 2.5 s file) and times the later streams at the first one's rate; the
// length is read here from the file's pages: each stream's last granule
// position at its own rate, one stream after another. The prober, the
// transcoder and the player measure alike, as for EstimatedDuration.h.

#include <string>

#include "engine/runtime/FFmpegApi.h"

// For an Ogg input of one sound stream (as the library describes a chain)
// read from avName (a name from ToAVFileName): where its file (up to 1 GiB)
// holds more than one stream in a row, each of Vorbis, Opus, FLAC or Speex,
// sets the file's and the stream's duration to their sum, and says true.
// Any other input is left as it is. The interrupt, when given, ends the
// reading (a stop), which leaves the input as it is.
bool MeasureChainedOggDuration(AVFormatContext* ic, const std::string& avName,
                               const AVIOInterruptCB* interrupt = nullptr);
