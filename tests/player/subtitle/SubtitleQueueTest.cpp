// The subtitle thread on packets of the fixture's subtitle track, fed by
// hand into a playback record of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/runtime/FFmpegApi.h"
#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/SeekProbe.h"

namespace {

// WaitFor polls ADone every 10 ms, up to 3000 times, so a condition gets about 30 seconds before
// the caller's assertion fails; it returns at the first true reading.
bool WaitFor(const std::function<bool()>& ADone)
{
    for (int i = 0; i < 3000; ++i) {
        if (ADone())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Long enough for a running thread to have acted on what it was given.
void Settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// SetUp keeps both packets of stream 1 of dvdsub.mkv and prepares a playback record that has only
// the subtitle stream and its packet queue; each test then opens a decoder, which starts the
// subtitle thread, and feeds packets through Put.
class SubtitleQueueTest : public testing::Test {
protected:
    static constexpr int SubtitleIndex = 1;

    void SetUp() override
    {
        ASSERT_TRUE(LoadTestLibraries(PlayerLibraries));
        AVFormatContext* ic = nullptr;
        ASSERT_EQ(ffapi::avformat_open_input(&ic, ClipPath("dvdsub.mkv").c_str(), nullptr, nullptr),
                  0);
        // The input is owned from here on, so it is still closed when a later ASSERT leaves SetUp
        // early.
        FInput.reset(ic);
        ASSERT_GT(ic->nb_streams, unsigned(SubtitleIndex));
        FStream = ic->streams[SubtitleIndex];
        ASSERT_EQ(FStream->codecpar->codec_id, AV_CODEC_ID_DVD_SUBTITLE);
        TAVPacketPtr pkt(ffapi::av_packet_alloc());
        // One packet is reused for every read; subtitle packets are cloned before the unref, which
        // releases the data for the next read.
        while (ffapi::av_read_frame(ic, pkt.get()) >= 0) {
            if (pkt->stream_index == SubtitleIndex)
                FPackets.emplace_back(ffapi::av_packet_clone(pkt.get()));
            ffapi::av_packet_unref(pkt.get());
        }
        ASSERT_EQ(FPackets.size(), 2u);

        // The player's flush packet gets data owned by the fixture; Put and the first test hand
        // that packet to PacketQueuePut as the flush marker.
        PlayerCoreOf(FPlayer).Fflush_pkt.data = FFlushData;
        FState.Owner = &PlayerCoreOf(FPlayer);
        FState.subtitle_stream = SubtitleIndex;
        FState.subtitle_st = FStream;
        // stream_ctx is indexed by stream number, so it must reach index 1.
        FState.stream_ctx.resize(SubtitleIndex + 1);
        PacketQueueInit(FState.subtitleq);
    }

    void TearDown() override
    {
        // The abort wakes a thread waiting on the packet queue, the stop then ends the thread, and
        // only after that is the queue ended, once no thread can touch it.
        PacketQueueAbort(FState.subtitleq);
        StopSubtitleThread(&FState);
        PacketQueueEnd(FState.subtitleq);
    }

    void OpenDecoder(const AVCodec* ACodec)
    {
        TLockedCodecContextPtr ctx(ffapi::avcodec_alloc_context3(ACodec));
        ASSERT_TRUE(ctx);
        // Stream parameters are copied only for the matching DVD decoder; the subrip decoder opens
        // with its defaults.
        if (ACodec->id == FStream->codecpar->codec_id) {
            ASSERT_GE(ffapi::avcodec_parameters_to_context(ctx.get(), FStream->codecpar), 0);
        }
        ASSERT_EQ(ffapi::avcodec_open2(ctx.get(), ACodec, nullptr), 0);
        FState.stream_ctx[SubtitleIndex] = std::move(ctx);
        // The thread starts only once its codec context is in stream_ctx, where it decodes from.
        ASSERT_TRUE(StartSubtitleThread(&FState));
    }

    void Put(const AVPacket* APacket, int64_t APts)
    {
        // A clone is queued, so the fixture's packets stay intact and can be queued again with
        // another pts.
        TAVPacketPtr copy(ffapi::av_packet_clone(APacket));
        copy->pts = APts;
        PacketQueuePut(FState.subtitleq, copy.get(), &PlayerCoreOf(FPlayer).Fflush_pkt);
    }

    double Seconds(int64_t APts) const
    {
        // Converts with the stream's time base; with 1/1000, a pts of 2500 gives 2.5 s.
        return static_cast<double>(APts) * FStream->time_base.num / FStream->time_base.den;
    }

    uint8_t FFlushData[8] = {};
    TFFPlayer FPlayer;
    TVideoState FState;
    TOwnedByAddress<AVFormatContext, ffapi::avformat_close_input> FInput;
    AVStream* FStream = nullptr;
    std::vector<TAVPacketPtr> FPackets;
};

TEST_F(SubtitleQueueTest, EntriesTakeThePacketTimeOrZeroWithout)
{
    OpenDecoder(ffapi::avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE));
    // The flush packet goes first and must add no entry: only the two subtitles after it are
    // counted.
    PacketQueuePut(FState.subtitleq, &PlayerCoreOf(FPlayer).Fflush_pkt,
                   &PlayerCoreOf(FPlayer).Fflush_pkt);
    Put(FPackets[0].get(), FPackets[0]->pts);
    Put(FPackets[1].get(), AV_NOPTS_VALUE);
    ASSERT_TRUE(WaitFor([&] { return FState.subpq_size == 2; }));
    EXPECT_DOUBLE_EQ(FState.subpq[0].pts, Seconds(FPackets[0]->pts));
    EXPECT_GT(FState.subpq[0].pts, 0.0);
    // A packet without a pts gives its entry the time 0.
    EXPECT_EQ(FState.subpq[1].pts, 0.0);
    EXPECT_EQ(FState.subpq_windex, 2);
    // Freeing clears the subtitle and keeps the time.
    FreeSubPicture(&FState.subpq[0]);
    EXPECT_EQ(FState.subpq[0].sub.num_rects, 0u);
    EXPECT_EQ(FState.subpq[0].sub.rects, nullptr);
    EXPECT_DOUBLE_EQ(FState.subpq[0].pts, Seconds(FPackets[0]->pts));
}

TEST_F(SubtitleQueueTest, AFullQueueWaitsForTheDisplayToRetireAnEntry)
{
    OpenDecoder(ffapi::avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE));
    // The queue is declared full without real entries; windex staying 0 after Settle shows the
    // thread did not write.
    FState.subpq_size = SubpictureQueueSize;
    Put(FPackets[0].get(), FPackets[0]->pts);
    Settle();
    EXPECT_EQ(FState.subpq_windex, 0);
    {
        // What the display does when it retires the oldest entry.
        std::lock_guard lock(FState.subpq_mutex);
        FState.subpq_size -= 1;
        FState.subpq_cond.notify_all();
    }
    // Once one slot is freed, the thread writes one entry, filling the queue again and moving
    // windex to 1.
    ASSERT_TRUE(WaitFor([&] { return FState.subpq_size == SubpictureQueueSize; }));
    EXPECT_EQ(FState.subpq_windex, 1);
}

TEST_F(SubtitleQueueTest, ClosingTheStreamEndsAThreadThatWaitsForRoom)
{
    OpenDecoder(ffapi::avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE));
    FState.subpq_size = SubpictureQueueSize;
    Put(FPackets[0].get(), FPackets[0]->pts);
    Settle();
    // Aborted before the stop, as in TearDown; windex 0 afterwards shows the thread ended without
    // writing an entry.
    PacketQueueAbort(FState.subtitleq);
    StopSubtitleThread(&FState);  // returns only once the thread has ended
    EXPECT_EQ(FState.subtitle_tid, nullptr);
    EXPECT_EQ(FState.subpq_windex, 0);
}

TEST_F(SubtitleQueueTest, PausedWaitsUnlessASeekWasMadeWhilePaused)
{
    // Paused before the thread starts: started first, it could already wait
    // for a packet and take it before it looks at the pause.
    FState.paused = 1;
    OpenDecoder(ffapi::avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE));
    Put(FPackets[0].get(), FPackets[0]->pts);
    Settle();
    // The packet is still queued, so the paused thread has not taken it.
    EXPECT_EQ(FState.subtitleq.nb_packets, 1);
    // A seek made while paused lets the thread go on while the playback stays paused.
    TSeekProbe(FState.Seek).seek_paused = 1;
    ASSERT_TRUE(WaitFor([&] { return FState.subpq_size == 1; }));
}

TEST_F(SubtitleQueueTest, TextSubtitlesAreDecodedAndNotQueued)
{
    OpenDecoder(ffapi::avcodec_find_decoder_by_name("subrip"));
    const char text[] = "Hello";
    TAVPacketPtr pkt(ffapi::av_packet_alloc());
    // The packet holds the five letters without the terminating zero.
    ASSERT_EQ(ffapi::av_new_packet(pkt.get(), sizeof text - 1), 0);
    std::memcpy(pkt->data, text, sizeof text - 1);
    pkt->pts = 0;
    pkt->duration = 1000;
    Put(pkt.get(), 0);
    ASSERT_TRUE(WaitFor([&] { return FState.subtitleq.nb_packets == 0; }));
    Settle();
    // The text packet was taken from the queue, yet no entry was added.
    EXPECT_EQ(FState.subpq_size, 0);
    EXPECT_EQ(FState.subpq_windex, 0);
    EXPECT_EQ(FState.subpq[0].sub.num_rects, 0u);  // released at once
}

}  // namespace
