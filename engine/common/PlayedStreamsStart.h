#pragma once
// Where a file's sound and pictures start, for the time line of what plays
// or converts them.

#include <cstdint>

struct AVFormatContext;

// The start of the sound and the pictures (microseconds). The library may
// start the file up to a second earlier with a stream that does not play
// (SCTE-35 cue packets, subtitles): the pictures would come that far into
// the time line, and the position stand there at the open. The file's start
// when it gives one and no sound or picture stream tells its own (0 when it
// gives none).
int64_t PlayedStreamsStart(const AVFormatContext* context);

// The file's length from there on, as the conversion's time line covers it
// (microseconds): a stream that starts earlier and does not play, such as a
// subtitle, does not lengthen it. AV_NOPTS_VALUE when the file gives no
// duration.
int64_t PlayedStreamsDuration(const AVFormatContext* context);
