#pragma once
// The rate of a decoded frame of sound. The MPEG audio decoders label a
// frame with the rate of the frame before it and take its own rate only as
// they hand it over: the first frame of a stream, and the first after each
// change of rate (MP3s joined at 44.1 and 22.05 kHz), would be taken at the
// wrong rate, at half or twice its length and pitch.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

// Gives a frame that the decoder has just handed over the rate the decoder
// decoded it at, where the two differ.
void MendSampleRate(AVFrame& frame, const AVCodecContext& decoder);
