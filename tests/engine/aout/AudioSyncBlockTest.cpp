// Blocks of decoded audio kept in step with their clock on their way into
// an output's frame queue.

#include <gtest/gtest.h>

#include <vector>

#include "engine/aout/AudioSyncBlock.h"
#include "tests/engine/aout/ChannelLayouts.h"
#include "tests/engine/aout/LoadedLibraries.h"

namespace {

// Counts what it encodes into the output stream's sync_opts, as the audio
// output does.
class TCountingSink : public TAudioFrameSink {
public:
    explicit TCountingSink(int64_t& ASyncOpts) : SyncOpts(ASyncOpts) {}
    void TakeFrame(AVFrame& AFrame) override
    {
        SyncOpts += AFrame.nb_samples;
        const auto* s = reinterpret_cast<const int16_t*>(AFrame.extended_data[0]);
        for (int i = 0; i < AFrame.nb_samples; ++i)
            Left.push_back(s[2 * i]);
    }
    int64_t& SyncOpts;
    std::vector<int16_t> Left;
};

class AudioSyncBlock : public LoadedLibraries {
protected:
    void Open(bool AResample)
    {
        TAudioQueueSetup s;
        s.InFormat = s.OutFormat = AV_SAMPLE_FMT_S16;
        s.InRate = s.OutRate = 44100;
        s.InLayout = s.OutLayout = &Stereo;
        s.FrameSize = 1152;
        s.Resample = AResample;
        Queue.Open(s);
    }
    // A block of 1152 samples of value 1000 stamped ASeconds after the start.
    TSyncedBlock Write(int AMethod, double ASeconds, bool AFromOutputStart = false)
    {
        std::vector<int16_t> block(2 * 1152, 1000);
        const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(block.data())};
        TAudioSyncInput in;
        in.Method = AMethod;
        in.SyncSeconds = ASeconds;
        in.InRate = in.OutRate = 44100;
        in.DriftThreshold = 0.1f;
        in.FromOutputStart = AFromOutputStart;
        return WriteSyncedBlock(Queue, in, planes, 1152, Sink, SyncOpts, IsStart);
    }
    int64_t Handled() const { return SyncOpts + Queue.QueuedSamples(); }

    TAudioFrameQueue Queue;
    int64_t SyncOpts = 0;
    bool IsStart = true;
    TCountingSink Sink{SyncOpts};
};

TEST_F(AudioSyncBlock, PadAndDropKeepTheOutputOnTheClock)
{
    Open(false);
    // 2 s late: 88200 samples of silence before the block, in frame pieces
    TSyncedBlock b = Write(1, 2.0);
    EXPECT_EQ(b.Decision.Action, TAudioSyncAction::Pad);
    EXPECT_FALSE(IsStart);
    EXPECT_EQ(Handled(), 88200 + 1152);
    ASSERT_GE(Sink.Left.size(), 88201u);
    EXPECT_EQ(Sink.Left[88199], 0);
    EXPECT_EQ(Sink.Left[88200], 1000);

    // on time, then 0.05 s early (within the threshold): written as they are
    EXPECT_EQ(Write(1, (88200 + 1152) / 44100.0).Decision.Action, TAudioSyncAction::None);
    EXPECT_EQ(Write(1, (88200 + 2304) / 44100.0 - 0.05).Decision.Action, TAudioSyncAction::None);
    EXPECT_EQ(Handled(), 88200 + 3 * 1152);

    // beyond 0.1 s early: the block goes
    b = Write(1, (88200 + 3456) / 44100.0 - 0.1 - 100 / 44100.0);
    EXPECT_EQ(b.Decision.Action, TAudioSyncAction::Drop);
    EXPECT_TRUE(b.Decision.BlockConsumed);
    EXPECT_EQ(Handled(), 88200 + 3 * 1152);
}

TEST_F(AudioSyncBlock, AtTheStartABlockAheadLosesItsFront)
{
    Open(false);
    const TSyncedBlock b = Write(1, -200 / 44100.0);
    EXPECT_EQ(b.Decision.DropSamples, 200);
    EXPECT_FALSE(IsStart);
    EXPECT_EQ(Handled(), 952);
}

TEST_F(AudioSyncBlock, WithoutMethodSyncOptsFollowsTheClock)
{
    Open(false);
    Write(0, 2.0);
    // reset to the clock, then counted on by the frames encoded; the frames'
    // count starts where the first samples belong
    EXPECT_EQ(Handled(), 88200 + 1152);
    EXPECT_EQ(Sink.Left.size(), 1152u);
    EXPECT_EQ(Queue.NextPts(), 88200 + 1152);
    EXPECT_TRUE(IsStart);
    // an earlier clock moves sync_opts, never the frames' count
    Write(0, 1.0);
    EXPECT_EQ(Handled(), 44100 + 1152);
    EXPECT_EQ(Queue.NextPts(), 88200 + 2304);
}

// Beside pictures, a sound 2051 samples (46.5 ms) late starts with as much
// silence from the output's start, whatever the method; later blocks only
// follow the clock.
TEST_F(AudioSyncBlock, ALateFirstBlockFromTheOutputsStartGetsSilenceBeforeIt)
{
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method);
        Open(false);
        SyncOpts = 0;
        IsStart = true;
        Sink.Left.clear();
        Write(method, 2051 / 44100.0, true);
        EXPECT_EQ(Handled(), 2051 + 1152);
        // Two whole frames left, stamped from 0.
        ASSERT_EQ(Sink.Left.size(), 2304u);
        EXPECT_EQ(Sink.Left[2050], 0);
        EXPECT_EQ(Sink.Left[2051], 1000);
        EXPECT_EQ(Queue.NextPts(), 2304);
        Write(method, (2051 + 1152) / 44100.0, true);
        EXPECT_EQ(Handled(), 2051 + 2304);
    }
}

TEST_F(AudioSyncBlock, SamplesBeforeTheStartAreLeftOut)
{
    Open(false);
    Write(0, -100 / 44100.0);
    EXPECT_EQ(Handled(), 1052);
    EXPECT_EQ(Queue.NextPts(), 0);
}

TEST_F(AudioSyncBlock, SmallDriftIsCompensatedThroughTheResampler)
{
    Open(true);
    EXPECT_EQ(Write(10, 0).Decision.Action, TAudioSyncAction::None);
    IsStart = false;
    const TSyncedBlock b = Write(10, (1152 + 200) / 44100.0);
    EXPECT_EQ(b.Decision.Action, TAudioSyncAction::Compensate);
    EXPECT_EQ(b.Decision.Compensation, 10);
    EXPECT_TRUE(b.Converted);
}

}  // namespace
