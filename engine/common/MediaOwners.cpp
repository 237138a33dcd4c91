/*
 * Allocates the frames and packets the owner types hold, throwing FFmpegException with ENOMEM on a
 * null result, and frees codec contexts and descriptors for their owners.
 */
#include "engine/common/MediaOwners.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "engine/runtime/EngineStartup.h"
#include "platform/Exceptions.h"

TAVFramePtr NewFrame()
{
    TAVFramePtr frame(ffapi::av_frame_alloc());
    if (!frame)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    return frame;
}

TAVPacketPtr NewPacket()
{
    TAVPacketPtr pkt(ffapi::av_packet_alloc());
    if (!pkt)
        throw FFmpegException("av_mallocz fail", AVERROR(ENOMEM));
    return pkt;
}

void TFreeInsideCodecLock::operator()(AVCodecContext* context) const
{
    std::lock_guard lock(GlobalCodecLock());
    ffapi::avcodec_free_context(&context);
}

TFileDescriptor::~TFileDescriptor()
{
    // A negative descriptor stands for none and is not closed.
    if (FFd >= 0)
        ::close(FFd);
}
