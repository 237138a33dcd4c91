// The packet queue: order, byte accounting (72 per node), the flush packet,
// non-blocking and blocking gets, abort and put after abort.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/FFmpegApi.h"
#include "player/demux/PacketQueue.h"
#include "tests/engine/support/EngineTestEnvironment.h"

namespace {

const char16_t FlushText[] = u"FLUSH";

class PacketQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LoadTestLibraries(TLibraries{avCodec, avUtil, swResample}));
    }
    void SetUp() override
    {
        // The flush packet is told apart only by its data pointer, which points at FlushText; its
        // contents are never read, so each test starts from a fresh copy whose address later gets
        // compare against.
        flush = AVPacket{};
        flush.data = reinterpret_cast<uint8_t*>(const_cast<char16_t*>(FlushText));
        // Each test gets a live, empty queue; TearDown ends it, and the sequence test ends and
        // re-inits it between sequences too.
        PacketQueueInit(queue);
    }
    void TearDown() override { PacketQueueEnd(queue); }

    // A packet of n bytes whose first byte tags it, with data it does not own
    // (the queue has to copy it).
    AVPacket Borrowed(int n, uint8_t tag)
    {
        // Every byte, padding included, is set to the tag, so a copy can be checked byte by byte;
        // the buffer stays in buffers until the test ends, because the caller keeps ownership of
        // it.
        buffers.emplace_back(static_cast<size_t>(n) + AV_INPUT_BUFFER_PADDING_SIZE, tag);
        AVPacket pkt{};
        pkt.data = buffers.back().data();
        pkt.size = n;
        return pkt;
    }

    TPacketQueue queue;
    AVPacket flush{};
    std::vector<std::vector<uint8_t>> buffers;
};

// One step of a sequence: what it does, what it must return, and the queue's
// count and byte size afterwards.
enum class Op { Put, PutEmpty, PutFlush, Get, Flush, Abort };
// Sizes count the packet's bytes plus 72 per node: a put of 100 bytes gives 172, a further 30
// gives 274, and taking the first back leaves 274 - 172 = 102.
struct Step {
    Op op;
    int bytes;   // Put: packet size; Get: expected size of the taken packet
    int result;  // expected result of Put / Get
    int count;   // nb_packets afterwards
    int size;    // size afterwards
};
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Each sequence runs on a fresh queue; a Get with bytes -1 expects the flush packet, and a result
// of -1 means the queue is aborted, even while packets remain counted.
const std::vector<Sequence> Sequences = {
    {"put then get in order",
     {{Op::Put, 100, 0, 1, 172},
      {Op::Put, 30, 0, 2, 274},
      {Op::Get, 100, 1, 1, 102},
      {Op::Get, 30, 1, 0, 0},
      {Op::Get, 0, 0, 0, 0}}},
    {"flush packet and empty packet count 72 each",
     {{Op::PutFlush, 0, 0, 1, 72},
      {Op::PutEmpty, 0, 0, 2, 144},
      {Op::Get, -1, 1, 1, 72},
      {Op::Get, 0, 1, 0, 0}}},
    {"non-blocking get on an empty live queue",
     {{Op::Get, 0, 0, 0, 0}, {Op::Put, 5, 0, 1, 77}, {Op::Get, 5, 1, 0, 0}, {Op::Get, 0, 0, 0, 0}}},
    {"flush empties and keeps the queue live",
     {{Op::Put, 10, 0, 1, 82},
      {Op::PutFlush, 0, 0, 2, 154},
      {Op::Flush, 0, 0, 0, 0},
      {Op::Put, 7, 0, 1, 79},
      {Op::Get, 7, 1, 0, 0}}},
    {"abort with packets queued gives -1",
     {{Op::Put, 10, 0, 1, 82},
      {Op::Put, 20, 0, 2, 174},
      {Op::Abort, 0, 0, 2, 174},
      {Op::Get, 0, -1, 2, 174}}},
    {"put after abort still queues; flush leaves it aborted",
     {{Op::Abort, 0, 0, 0, 0},
      {Op::Put, 50, 0, 1, 122},
      {Op::PutFlush, 0, 0, 2, 194},
      {Op::Get, 0, -1, 2, 194},
      {Op::Flush, 0, 0, 0, 0},
      {Op::Get, 0, -1, 0, 0},
      {Op::Put, 3, 0, 1, 75}}},
};

TEST_F(PacketQueueTest, SequencesKeepOrderAndAccounting)
{
    for (const Sequence& seq : Sequences) {
        SCOPED_TRACE(seq.name);
        // Ending and re-initing between sequences clears both packets and the abort flag left by
        // the previous sequence.
        PacketQueueEnd(queue);
        PacketQueueInit(queue);
        // The tag changes with every put, so packets of the same size still differ in their data.
        uint8_t tag = 1;
        for (size_t i = 0; i < seq.steps.size(); ++i) {
            const Step& s = seq.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (s.op) {
            case Op::Put: {
                AVPacket pkt = Borrowed(s.bytes, tag);
                EXPECT_EQ(PacketQueuePut(queue, &pkt, &flush), s.result);
                // After a put, the caller's packet no longer refers to the data, so the queue
                // alone answers for it.
                EXPECT_EQ(pkt.data, nullptr) << "the queue takes the packet over";
                ++tag;
                break;
            }
            case Op::PutEmpty: {
                AVPacket pkt{};
                EXPECT_EQ(PacketQueuePut(queue, &pkt, &flush), s.result);
                break;
            }
            case Op::PutFlush:
                EXPECT_EQ(PacketQueuePut(queue, &flush, &flush), s.result);
                // Putting the flush packet must leave it unchanged, so the same packet can mark
                // every later flush.
                EXPECT_EQ(flush.data, reinterpret_cast<const uint8_t*>(FlushText));
                EXPECT_EQ(flush.size, 0);
                break;
            case Op::Get: {
                AVPacket pkt{};
                // A get that returns 0 or -1 must not touch the packet, and this value shows
                // whether it did.
                pkt.stream_index = 1234;  // must stay when nothing is taken
                const int r = PacketQueueGet(queue, &pkt, 0);
                EXPECT_EQ(r, s.result);
                if (r == 1 && s.bytes < 0) {
                    EXPECT_EQ(pkt.data, flush.data) << "the flush packet comes out as itself";
                } else if (r == 1) {
                    EXPECT_EQ(pkt.size, s.bytes);
                    if (s.bytes == 0) {
                        EXPECT_EQ(pkt.data, nullptr) << "an empty packet stays empty";
                    } else {
                        ASSERT_NE(pkt.data, nullptr);
                        EXPECT_NE(pkt.buf, nullptr) << "the queue holds its own copy";
                    }
                } else {
                    EXPECT_EQ(pkt.stream_index, 1234);
                    EXPECT_EQ(pkt.data, nullptr);
                }
                // Releases whatever reference the get handed over, on every path, so the sanitizer
                // build sees no leak.
                ffapi::av_packet_unref(&pkt);
                break;
            }
            case Op::Flush:
                PacketQueueFlush(queue);
                break;
            case Op::Abort:
                PacketQueueAbort(queue);
                break;
            }
            // Count and size are checked after every step, so an abort or flush that miscounts
            // fails at that step, not later.
            EXPECT_EQ(queue.nb_packets, s.count);
            EXPECT_EQ(queue.size, s.size);
        }
    }
}

TEST_F(PacketQueueTest, TakenPacketOwnsACopyOfTheData)
{
    AVPacket pkt = Borrowed(16, 0x5A);
    ASSERT_EQ(PacketQueuePut(queue, &pkt, &flush), 0);
    // Clearing the caller's buffer after the put shows that what comes out was copied at put time.
    std::fill(buffers.back().begin(), buffers.back().end(), 0);  // the caller's buffer changes

    AVPacket out{};
    ASSERT_EQ(PacketQueueGet(queue, &out, 0), 1);
    ASSERT_EQ(out.size, 16);
    EXPECT_NE(out.data, buffers.back().data());
    for (int i = 0; i < out.size; ++i)
        EXPECT_EQ(out.data[i], 0x5A);
    ffapi::av_packet_unref(&out);
}

TEST_F(PacketQueueTest, BlockingGetWaitsForPutAndEndsOnAbort)
{
    int first = 0, second = 0, taken = 0;
    // The consumer's first get blocks until the put below; its second get can only end through the
    // abort.
    std::thread consumer([&] {
        AVPacket pkt{};
        first = PacketQueueGet(queue, &pkt, 1);
        taken = pkt.size;
        ffapi::av_packet_unref(&pkt);
        second = PacketQueueGet(queue, &pkt, 1);
    });
    AVPacket pkt = Borrowed(9, 1);
    ASSERT_EQ(PacketQueuePut(queue, &pkt, &flush), 0);
    // The consumer may be blocked in its second get or not there yet: abort
    // must end it either way.
    while (queue.nb_packets != 0)
        std::this_thread::yield();
    // The abort comes only once the consumer has taken the packet, so the first get cannot see the
    // abort instead.
    PacketQueueAbort(queue);
    consumer.join();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(taken, 9);
    EXPECT_EQ(second, -1);
}

TEST_F(PacketQueueTest, EndReleasesPacketsLeftInAnAbortedQueueAndInitRevivesIt)
{
    // Leaks here show up under the sanitizer build.
    AVPacket a = Borrowed(1000, 1);
    ASSERT_EQ(PacketQueuePut(queue, &a, &flush), 0);
    PacketQueueAbort(queue);
    AVPacket b = Borrowed(2000, 2);
    // A put after an abort is still queued, so End must release packets queued both before and
    // after it.
    ASSERT_EQ(PacketQueuePut(queue, &b, &flush), 0);
    PacketQueueEnd(queue);
    EXPECT_EQ(queue.nb_packets, 0);
    EXPECT_EQ(queue.size, 0);

    // Another stream may use the same queue afterwards.
    PacketQueueInit(queue);
    // Getting the flush packet back from the revived queue shows that Init cleared the abort End
    // left behind.
    ASSERT_EQ(PacketQueuePut(queue, &flush, &flush), 0);
    AVPacket out{};
    EXPECT_EQ(PacketQueueGet(queue, &out, 0), 1);
    EXPECT_EQ(out.data, flush.data);
}

}  // namespace
