/*
 * Hands packets to the muxer through av_interleaved_write_frame, either straight or as the sink of
 * the stream's bitstream filter chain, and turns a write failure into an FFmpegException that
 * carries the error code.
 */
#include "engine/vout/PacketWriter.h"

#include "engine/common/ErrorCodes.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/vout/BitstreamFilterChain.h"
#include "platform/Exceptions.h"

void InterleavedWrite(AVFormatContext* AContext, AVPacket* APacket)
{
    const int ret = ffapi::av_interleaved_write_frame(AContext, APacket);
    if (ret < 0)
        throw FFmpegException(WriteErrorMessage("av_interleaved_write_frame()", ret), ret);
}

void WriteThroughChain(AVFormatContext* AContext, AVPacket* APacket, TBitstreamFilterChain& AChain)
{
    // Without filters the packet goes straight to the muxer.
    if (AChain.Empty()) {
        InterleavedWrite(AContext, APacket);
        return;
    }
    // Captures one pointer: held in place, no allocation per packet.
    AChain.Filter(APacket, [AContext](AVPacket* APkt) { InterleavedWrite(AContext, APkt); });
}
