#include "player/demux/PacketQueue.h"

#include <new>

#include "engine/runtime/FFmpegApi.h"

namespace {

void FreeNodes(TAVPacketList* ANode)
{
    while (ANode) {
        TAVPacketList* next = ANode->next;
        delete ANode;
        ANode = next;
    }
}

// Unreferences every queued packet and keeps the nodes for reuse.
// Caller holds the queue's mutex.
void ReleaseQueued(TPacketQueue& AQueue)
{
    for (TAVPacketList* node = AQueue.first_pkt; node;) {
        TAVPacketList* next = node->next;
        ffapi::av_packet_unref(&node->pkt);
        node->next = AQueue.spare_pkt;
        AQueue.spare_pkt = node;
        node = next;
    }
    AQueue.first_pkt = nullptr;
    AQueue.last_pkt = nullptr;
    AQueue.nb_packets = 0;
    AQueue.size = 0;
}

}  // namespace

TPacketQueue::~TPacketQueue()
{
    // Only a queue that was never initialised, or has ended, has nothing
    // queued; a packet left here would otherwise leak its data.
    if (first_pkt)
        PacketQueueEnd(*this);
    FreeNodes(spare_pkt);
}

void PacketQueueInit(TPacketQueue& AQueue)
{
    std::lock_guard lock(AQueue.mutex);
    if (AQueue.first_pkt)
        ReleaseQueued(AQueue);
    AQueue.abort_request = 0;
}

void PacketQueueFlush(TPacketQueue& AQueue)
{
    std::lock_guard lock(AQueue.mutex);
    ReleaseQueued(AQueue);
}

void PacketQueueEnd(TPacketQueue& AQueue)
{
    std::lock_guard lock(AQueue.mutex);
    ReleaseQueued(AQueue);
    FreeNodes(AQueue.spare_pkt);
    AQueue.spare_pkt = nullptr;
}

int32_t PacketQueuePut(TPacketQueue& AQueue, AVPacket* APacket, const AVPacket* AFlushPacket)
{
    TAVPacketList* node = nullptr;
    {
        std::lock_guard lock(AQueue.mutex);
        if (AQueue.spare_pkt) {
            node = AQueue.spare_pkt;
            AQueue.spare_pkt = node->next;
        }
    }
    if (!node)
        node = new (std::nothrow) TAVPacketList;
    if (!node)
        return -1;

    if (APacket == AFlushPacket) {
        // Its data is the constant flush text: copied as it is, never owned.
        node->pkt = *APacket;
    } else if (!APacket->data && !APacket->buf) {
        // An empty packet (end of input) stays empty: nothing to copy.
        ffapi::av_packet_move_ref(&node->pkt, APacket);
    } else {
        if (ffapi::av_packet_make_refcounted(APacket) < 0) {
            std::lock_guard lock(AQueue.mutex);
            node->next = AQueue.spare_pkt;
            AQueue.spare_pkt = node;
            return -1;
        }
        ffapi::av_packet_move_ref(&node->pkt, APacket);
    }
    node->next = nullptr;

    std::lock_guard lock(AQueue.mutex);
    if (AQueue.last_pkt)
        AQueue.last_pkt->next = node;
    else
        AQueue.first_pkt = node;
    AQueue.last_pkt = node;
    AQueue.nb_packets += 1;
    AQueue.size += node->pkt.size + PacketNodeSize;
    AQueue.cond.notify_one();
    return 0;
}

void PacketQueueAbort(TPacketQueue& AQueue)
{
    std::lock_guard lock(AQueue.mutex);
    AQueue.abort_request = 1;
    AQueue.cond.notify_one();
}

bool PacketQueueAborted(TPacketQueue& AQueue)
{
    std::lock_guard lock(AQueue.mutex);
    return AQueue.abort_request != 0;
}

bool PacketQueueHeadIs(TPacketQueue& AQueue, const uint8_t* AData)
{
    std::lock_guard lock(AQueue.mutex);
    return AQueue.first_pkt && AQueue.first_pkt->pkt.data == AData;
}

int32_t PacketQueueGet(TPacketQueue& AQueue, AVPacket* APacket, int32_t ABlock)
{
    std::unique_lock lock(AQueue.mutex);
    for (;;) {
        // Abort comes first: an aborted queue gives -1 even with packets in it.
        if (AQueue.abort_request)
            return -1;
        if (TAVPacketList* node = AQueue.first_pkt) {
            AQueue.first_pkt = node->next;
            if (!AQueue.first_pkt)
                AQueue.last_pkt = nullptr;
            AQueue.nb_packets -= 1;
            AQueue.size -= node->pkt.size + PacketNodeSize;
            *APacket = node->pkt;
            node->next = AQueue.spare_pkt;
            AQueue.spare_pkt = node;
            return 1;
        }
        if (!ABlock)
            return 0;
        AQueue.cond.wait(lock);
    }
}
