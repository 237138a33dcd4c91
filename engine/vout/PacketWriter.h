#pragma once
// The single exit of every packet of a conversion: the output stream's
// bitstream filters, then the muxer, which interleaves the streams.

extern "C" {
#include <libavformat/avformat.h>
}

class TBitstreamFilterChain;

// Hands APacket (in its stream's time base) through AChain to the muxer; the
// packet is left blank. A muxer failure raises FFmpegException
// "av_interleaved_write_frame(): " and the error text (WriteErrorMessage).
void WriteThroughChain(AVFormatContext* AContext, AVPacket* APacket, TBitstreamFilterChain& AChain);

// The muxer step alone, for packets that leave a chain.
void InterleavedWrite(AVFormatContext* AContext, AVPacket* APacket);
