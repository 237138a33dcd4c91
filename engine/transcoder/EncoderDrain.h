#pragma once
// A stopped job's encoder, drained on a thread of its own: the thread tells
// the encoder that no more frames come and hands each packet it gives over
// to the job, which takes them until its stop's bound has passed and then
// leaves. The thread then drops what the encoder still gives and frees it,
// a wait for the pictures its threads are encoding (a quarter of a second at
// 1080p) that the job does not share. Destroying the drain waits for its
// thread.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "engine/common/MediaOwners.h"
#include "platform/Thread.h"

class TEncoderDrain {
public:
    using TClock = std::chrono::steady_clock;

    // Takes AEncoder over; with ADrain its packets are handed over, else it
    // is only freed.
    TEncoderDrain(std::shared_ptr<AVCodecContext> AEncoder, bool ADrain);
    ~TEncoderDrain();
    TEncoderDrain(const TEncoderDrain&) = delete;
    TEncoderDrain& operator=(const TEncoderDrain&) = delete;

    // The next packet into APacket; false once the encoder has given all it
    // held, failed, or ADeadline has passed, after which the job leaves.
    bool Next(AVPacket& APacket, TClock::time_point ADeadline);
    // The encoder said it holds nothing more.
    bool Emptied() const;

private:
    void Run(bool ADrain);

    std::shared_ptr<AVCodecContext> FEncoder;  // the thread's
    mutable std::mutex FLock;                  // guards what follows
    std::condition_variable FChanged;
    std::deque<TAVPacketPtr> FPackets;
    bool FEnded = false;    // the encoder gives no more
    bool FEmptied = false;  // and ended with all it held given
    bool FLeft = false;     // the job takes no more
    TThread FThread;        // last: it runs on the fields above
};
