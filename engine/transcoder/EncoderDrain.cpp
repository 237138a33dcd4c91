/*
 * Runs one encoder's drain on its own thread, with packets passed to the job through a locked
 * queue and a condition variable.
 */
#include "engine/transcoder/EncoderDrain.h"

#include "engine/runtime/FFmpegApi.h"

TEncoderDrain::TEncoderDrain(std::shared_ptr<AVCodecContext> AEncoder, bool ADrain)
    : FEncoder(std::move(AEncoder)), FThread([this, ADrain](TThread&) { Run(ADrain); })
{
    FThread.Resume();
}

TEncoderDrain::~TEncoderDrain()
{
    {
        std::lock_guard lock(FLock);
        // Set under the lock, so the thread stops at its next packet; the wait then covers the
        // encoder's freeing.
        FLeft = true;
    }
    FThread.WaitFor();
}

void TEncoderDrain::Run(bool ADrain)
{
    // Without ADrain the result is already EOF, so the loop is skipped and the encoder is only
    // freed.
    int ret = ADrain ? ffapi::avcodec_send_frame(FEncoder.get(), nullptr) : AVERROR_EOF;
    while (ret >= 0 || ret == AVERROR(EAGAIN)) {
        TAVPacketPtr packet(ffapi::av_packet_alloc());
        if (!packet)
            break;
        ret = ffapi::avcodec_receive_packet(FEncoder.get(), packet.get());
        std::lock_guard lock(FLock);
        // Once the job has left, packets are no longer queued.
        if (FLeft)
            break;
        if (ret >= 0) {
            FPackets.push_back(std::move(packet));
            FChanged.notify_all();
        }
    }
    {
        std::lock_guard lock(FLock);
        FEnded = true;
        // Only a drain ending in EOF counts as emptied; a failure does not.
        FEmptied = ADrain && ret == AVERROR_EOF;
        FChanged.notify_all();
    }
    // Waits for the pictures the encoder's threads are still encoding.
    FEncoder.reset();
}

bool TEncoderDrain::Next(AVPacket& APacket, TClock::time_point ADeadline)
{
    std::unique_lock lock(FLock);
    FChanged.wait_until(lock, ADeadline, [this] { return !FPackets.empty() || FEnded; });
    if (FPackets.empty()) {
        // When the deadline passes with nothing queued, the job leaves, and the thread drops what
        // the encoder gives after that.
        if (!FEnded)
            FLeft = true;
        return false;
    }
    ffapi::av_packet_move_ref(&APacket, FPackets.front().get());
    FPackets.pop_front();
    return true;
}

bool TEncoderDrain::Emptied() const
{
    std::lock_guard lock(FLock);
    return FEmptied && FPackets.empty();
}
