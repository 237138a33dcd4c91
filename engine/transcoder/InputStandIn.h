#pragma once
// What stands in for an input file that a waiting job has let go of: a bare
// context that describes the file and its streams as they were probed, with
// no demuxer and no I/O, and the checks and copies made when the file opens
// again.

extern "C" {
#include <libavformat/avformat.h>
}

// A stand-in for the opened context open: its times, bit rate and metadata,
// and for each stream its codec parameters, times, rates, disposition,
// discard level and metadata. Free it with avformat_free_context; null when
// out of memory.
AVFormatContext* NewStandIn(const AVFormatContext* open);

// The file opened again holds the streams its stand-in describes: as many,
// each of the same kind and codec.
bool SameStreams(const AVFormatContext* reopened, const AVFormatContext* standIn);

// The header of the file opened again already tells what the first probe
// learnt of each stream's kind, codec, time base and picture size or sample
// rate and channels, so its stand-in's probed description can be taken over
// instead of probing the file again. False for formats without a header or
// without time stamps, which a probe alone describes.
bool HeaderMatches(const AVFormatContext* reopened, const AVFormatContext* standIn);

// The file opened again takes over its stand-in's probed description: the
// file's times and bit rate, and each stream's codec parameters, times and
// rates. Raises FFmpegException when out of memory.
void TakeProbedDescription(AVFormatContext* reopened, const AVFormatContext* standIn);

// Each stream of the file opened again is read or skipped as its stand-in's.
void TakeDiscardLevels(AVFormatContext* reopened, const AVFormatContext* standIn);
