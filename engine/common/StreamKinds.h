#pragma once
// Which kinds of stream a file holds.

#include "engine/runtime/FFmpegApi.h"

// Whether a cover counts as pictures: a video stream of one picture
// attached to the file (an album's cover), not pictures that go on.
enum class TCovers { Count, Skip };

// The index of the file's first stream of the kind, or -1.
int FirstStreamOf(const AVFormatContext& context, AVMediaType kind,
                  TCovers covers = TCovers::Count);
