// The audio display's arithmetic: sizes, bars, the start in the sample ring
// and the spectrum's columns (through the loaded transform).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "player/display/AudioDisplay.h"
#include "tests/engine/support/EngineTestEnvironment.h"

namespace {

const testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new TLibrariesEnvironment(ConverterLibraries));

TEST(PlayerAudioDisplay, SpectrumSizeCoversTheHeight)
{
    const struct {
        int height, bits, nbFreq;
    } cases[] = {
        {1, 1, 1},      {2, 2, 2},       {4, 3, 4},          {5, 4, 8},
        {8, 4, 8},      {9, 5, 16},      {240, 9, 256},      {256, 9, 256},
        {300, 10, 512}, {600, 11, 1024}, {32768, 16, 32768}, {32769, 17, 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const TSpectrumSize size = SpectrumSize(c.height);
        EXPECT_EQ(size.Bits, c.bits);
        EXPECT_EQ(size.NbFreq, c.nbFreq);
    }
}

TEST(PlayerAudioDisplay, WaveBandsAndBars)
{
    const struct {
        int height, channels, band, amp;
    } bands[] = {{600, 6, 100, 45}, {480, 2, 240, 108}, {480, 1, 480, 216}, {100, 3, 33, 14}};
    for (const auto& c : bands) {
        SCOPED_TRACE(testing::Message() << c.height << "/" << c.channels);
        const TWaveBand band = WaveBand(c.height, c.channels);
        EXPECT_EQ(band.Band, c.band);
        EXPECT_EQ(band.Amp, c.amp);
    }
    const struct {
        int16_t sample;
        int top, length;  // about centre 100 with amp 45
    } bars[] = {
        {0, 100, 0},      {32767, 100, 44},  // downward
        {-32768, 55, 45},                    // upward
        {-1, 99, 1},                         // floor: the smallest negative still draws a pixel
        {16384, 100, 22}, {-16384, 77, 23},  // -22.5 floors to -23
    };
    for (const auto& c : bars) {
        SCOPED_TRACE(c.sample);
        const TWaveBar bar = WaveBar(c.sample, 45, 100);
        EXPECT_EQ(bar.Top, c.top);
        EXPECT_EQ(bar.Length, c.length);
    }
}

TEST(PlayerAudioDisplay, StartLiesBackByWhatSdlHasNotPlayed)
{
    static int16_t ring[SampleArraySize] = {};  // silence: no trigger point
    const struct {
        const char* name;
        TAudioDisplayClock clock;
        int channels, span, start;
    } cases[] = {
        // BufSize, BufIndex, CallbackTime, Now, SampleRate, SampleIndex
        {"whole block waiting", {4000, 0, 0, 0, 44100, 100000}, 2, 320, 100000 - (1000 + 640) * 2},
        {"half taken", {4000, 2000, 0, 0, 44100, 100000}, 2, 320, 100000 - (500 + 640) * 2},
        {"played since the callback",
         {4000, 0, 1000000, 1010000, 44100, 100000},
         2,
         320,
         100000 - (1000 - 441 + 640) * 2},
        {"never less than the span",
         {0, 0, 1000000, 3000000, 44100, 100000},
         2,
         320,
         100000 - 320 * 2},
        {"wraps round the ring",
         {4000, 0, 0, 0, 44100, 100},
         2,
         320,
         SampleArraySize + 100 - 1640 * 2},
        {"mono", {4000, 0, 0, 0, 22050, 50000}, 1, 1024, 50000 - 2000 - 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioDisplayStart(ring, c.clock, c.channels, c.span, false), c.start);
        // Silence has no zero crossing: the trigger search keeps the start.
        EXPECT_EQ(AudioDisplayStart(ring, c.clock, c.channels, c.span, true), c.start);
    }
}

TEST(PlayerAudioDisplay, WaveStartsAtTheSteepestCrossingNearby)
{
    // A mono ring of silence with one falling edge: samples 1000 at 400..404,
    // then -1000 from 405 on to 420.
    static int16_t ring[SampleArraySize];
    std::fill(std::begin(ring), std::end(ring), int16_t{0});
    for (int i = 400; i < 405; ++i)
        ring[i] = 1000;
    for (int i = 405; i < 420; ++i)
        ring[i] = -1000;
    const TAudioDisplayClock clock{0, 0, 0, 0, 44100, 1000};
    // Without a trigger: 1000 - 2 x span. The search goes back 1000 samples
    // and takes the first best score: a crossing between idx+4 and idx+5
    // with a = 1000 and d = -1000 at idx = 400.
    EXPECT_EQ(AudioDisplayStart(ring, clock, 1, 300, false), 400);
    EXPECT_EQ(AudioDisplayStart(ring, clock, 1, 200, false), 600);
    EXPECT_EQ(AudioDisplayStart(ring, clock, 1, 200, true), 400);
}

// A stereo ring: a sine in the left channel at bin ABin of a transform of
// 2 x ANbFreq samples, silence in the right one.
void FillSine(TVideoState& AState, int ABin, int ANbFreq)
{
    for (int i = 0; i < SampleArraySize / 2; ++i) {
        AState.Sound.sample_array[2 * i] =
            static_cast<int16_t>(16000 * std::sin(M_PI * ABin * i / ANbFreq));
        AState.Sound.sample_array[2 * i + 1] = 0;
    }
}

TEST(PlayerSpectrum, ToneLightsItsRowInTheFirstChannelsColour)
{
    auto is = std::make_unique<TVideoState>();
    constexpr int height = 300, nbFreq = 512, bin = 100;
    FillSine(*is, bin, nbFreq);
    ASSERT_TRUE(ComputeSpectrum(is.get(), 0, 2, height));
    EXPECT_EQ(is->rdft_bits, 10);
    const TSpectrumColour tone = SpectrumColour(is.get(), bin, 2);
    EXPECT_EQ(tone.r, 255);
    EXPECT_EQ(tone.g, 0);
    EXPECT_EQ(tone.b, 127);
    const TSpectrumColour far = SpectrumColour(is.get(), 250, 2);
    EXPECT_LT(far.r, 10);
    EXPECT_EQ(far.g, 0);
    // Mono: the one channel gives both red and green.
    const TSpectrumColour mono = SpectrumColour(is.get(), bin, 1);
    EXPECT_EQ(mono.g, mono.r);
}

TEST(PlayerSpectrum, TransformIsKeptWhileTheSizeHoldsAndSkippedWhenItCannotBeMade)
{
    auto is = std::make_unique<TVideoState>();
    ASSERT_TRUE(ComputeSpectrum(is.get(), 0, 2, 300));
    const RDFTContext* made = is->rdft.get();
    ASSERT_TRUE(ComputeSpectrum(is.get(), 0, 2, 257));  // same size in bits
    EXPECT_EQ(is->rdft.get(), made);
    const struct {
        int height;
        bool drawn;
    } cases[] = {{4, false}, {1, false}, {5, true}, {32768, true}, {32769, false}, {240, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(ComputeSpectrum(is.get(), SampleArraySize - 1, 2, c.height), c.drawn);
        EXPECT_EQ(is->rdft_bits, SpectrumSize(c.height).Bits);
        // Trying the same height again gives the same answer without a new try.
        EXPECT_EQ(ComputeSpectrum(is.get(), 0, 2, c.height), c.drawn);
    }
}

}  // namespace
