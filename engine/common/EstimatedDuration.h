#pragma once
// Durations the library only guessed from a bit rate. A raw MPEG video
// stream whose header marks a variable rate claims 104857600 bit/s, which
// makes a 4-second file last 0.039 s: such a duration is measured by reading
// the packets to the end, or reported unknown. The prober and the transcoder
// measure alike, so that a row's duration and its progress agree.

#include <string>

#include "engine/runtime/FFmpegApi.h"

// For an input opened from avName (a name from ToAVFileName) whose duration
// is an estimate from the bit rate: the file's and its streams' durations
// from the time stamps of its packets, read on a second opening of the file
// (files up to 1 GiB) up to its end or to a run of zeros as long as an
// opening may read (an unfinished download), else unknown. Any other input
// is left as it is. The interrupt, when given, ends the reading (a stop).
void MeasureEstimatedDuration(AVFormatContext* ic, const std::string& avName,
                              const AVIOInterruptCB* interrupt = nullptr);
