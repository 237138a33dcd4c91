#pragma once
// The delay a sound encoder puts before the sound (an MP3 encoder's first
// packet holds 25 ms of it, stamped before 0), where the output has no
// place to say it. AVI times its sound by the samples' place from its start
// and its pictures by their chunks' places: given the encoder's stamps, the
// library's muxer moves every stream up by the delay rounded up to the
// stream's own unit, for pictures a whole one (the first chunk is written in
// place all the same, the second after an empty one), and the sound still
// plays the delay late. There the sound's packets are stamped with their
// place instead, one after another from 0 as the sound plays them, and the
// pictures beside it follow its delay to the nearest picture.

#include <cstdint>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct TTranscodeTables;

// Samples of AEncoder's delay that AOutput cannot carry: a sound encoder's
// initial padding in AVI, else 0.
int64_t UncarriedEncoderDelay(const AVFormatContext& AOutput, const AVCodecContext& AEncoder);

// Each encoding output stream's delay, AOutputOf giving an output file's
// context: a sound's uncarried_delay, and the sound_delay its file's
// pictures follow, the longest of the file's sounds.
void SetUncarriedEncoderDelays(TTranscodeTables& ATables,
                               const std::function<const AVFormatContext&(int)>& AOutputOf);
