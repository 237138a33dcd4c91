#pragma once
// Durations the header leaves open or the library only guessed from a bit
// rate. A raw MPEG video stream whose header marks a variable rate claims
// 104857600 bit/s, which makes a 4-second file last 0.039 s; a fragmented
// MP4 writes all ones (unknown) as its tracks' durations, read as 39.8
// hours; a FLAC without a total sample count has none. Such a duration is
// measured by reading the packets to the end, or reported unknown. A
// transport stream's packet that holds several sound frames is stamped with
// the first, and the library's end from the last stamps falls short. The
// prober, the transcoder and the player measure alike, so that a row's
// duration, its progress and the preview's slider agree.

#include <string>

#include "engine/runtime/FFmpegApi.h"

// For an input opened from avName (a name from ToAVFileName) whose duration
// is an estimate from the bit rate, all ones in one of its streams, or
// unknown in a file with sound or moving pictures (a still picture has
// none): the file's and its streams' durations from the time stamps of its
// packets (from their lengths where none is stamped: raw H.264), read on a
// second opening of the file (files up to 1 GiB) up to the end of its
// content (ReadLimits.h: zeros inside it are read past, zeros to its end
// are not), else unknown. Any other input is left as it is. The interrupt, when given, ends
// the reading (a stop). A duration taken from the stamps of an MPEG program
// or transport stream's last packets is lengthened to the end of the frames
// in the file's last 256 KiB, where they go on past it.
void MeasureEstimatedDuration(AVFormatContext* ic, const std::string& avName,
                              const AVIOInterruptCB* interrupt = nullptr);
