#pragma once
// The packet queue: compressed packets and flush requests on their way from
// the demux thread to one decoder. First in, first out, guarded by its own
// lock; one consumer per queue.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

extern "C" {
#include <libavcodec/packet.h>
}

// One queued packet. The packet is held by value; the queue owns its data.
struct TAVPacketList {
    AVPacket pkt;
    TAVPacketList* next;
};

// Bytes accounted for one node beside its packet's data, so that the demux
// thread's byte limits cover the nodes too (an empty packet still counts).
inline constexpr int32_t PacketNodeSize = 72;

struct TPacketQueue {
    TPacketQueue() = default;
    TPacketQueue(const TPacketQueue&) = delete;
    TPacketQueue& operator=(const TPacketQueue&) = delete;
    // Releases whatever is still queued or kept for reuse.
    ~TPacketQueue();

    // mutex guards every field up to spare_pkt, and cond waits on them.
    std::mutex mutex;
    std::condition_variable cond;
    TAVPacketList* first_pkt = nullptr;
    TAVPacketList* last_pkt = nullptr;
    // nb_packets and size are also read without the lock by the demux
    // thread's throttle: a momentary value is enough there.
    std::atomic<int32_t> nb_packets{0};
    std::atomic<int32_t> size{0};
    int32_t abort_request = 0;
    // Nodes of taken packets, kept so that a put needs no allocation.
    TAVPacketList* spare_pkt = nullptr;
};

// Empties the queue and makes it live (not aborted).
void PacketQueueInit(TPacketQueue& AQueue);
// Releases every queued packet; an aborted queue stays aborted.
void PacketQueueFlush(TPacketQueue& AQueue);
// Releases every queued packet and the kept nodes; the queue may be
// initialised again later for another stream.
void PacketQueueEnd(TPacketQueue& AQueue);
// Queues APacket, taking its data over (the caller's packet is left blank).
// The flush packet (the same address as AFlushPacket) is queued as it is and
// keeps its data. Returns 0 when queued, -1 when not (the packet is then the
// caller's still). An aborted queue still takes packets; End releases them.
int32_t PacketQueuePut(TPacketQueue& AQueue, AVPacket* APacket, const AVPacket* AFlushPacket);
// Wakes a waiting consumer; every later get returns -1.
void PacketQueueAbort(TPacketQueue& AQueue);
// True once the queue has been aborted (and until it is initialised again).
bool PacketQueueAborted(TPacketQueue& AQueue);
// True when the oldest packet's data is AData (the flush packet's).
bool PacketQueueHeadIs(TPacketQueue& AQueue, const uint8_t* AData);
// Takes the oldest packet into APacket (which the taker then unreferences).
// Returns -1 when aborted (even with packets queued), 0 when empty and ABlock
// is 0 (APacket untouched), 1 when a packet was taken.
int32_t PacketQueueGet(TPacketQueue& AQueue, AVPacket* APacket, int32_t ABlock);
