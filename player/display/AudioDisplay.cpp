/*
 * Turns the playback's ring of interleaved samples into what the audio display draws: where a
 * drawing starts, the wave form's bars and the spectrum's colours. ComputeSpectrum fills the
 * transform buffer and rdft_bits that SpectrumColour then reads, so for a given height it must run
 * first.
 */
#include "player/display/AudioDisplay.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Wraps any index into the ring, negative ones too: with a ring of N, -1 gives N - 1, since %
// keeps the sign of the dividend.
int32_t RingIndex(int64_t AIndex)
{
    const int64_t i = AIndex % SampleArraySize;
    return static_cast<int32_t>(i < 0 ? i + SampleArraySize : i);
}

// Bins are stored as re, im pairs; taking the square root of the scaled magnitude compresses its
// range before the clamp to 255.
uint8_t Magnitude(const FFTSample* AData, int32_t AY, float AScale)
{
    const double re = AData[2 * AY], im = AData[2 * AY + 1];
    const double value = std::nearbyint(std::sqrt(AScale * std::sqrt(re * re + im * im)));
    return static_cast<uint8_t>(std::min(value, 255.0));
}

}  // namespace

TSpectrumSize SpectrumSize(int32_t AHeight)
{
    int32_t bits = 1;
    // For example, a height of 100 needs 2^bits >= 200, so bits is 8 and NbFreq is 128.
    while ((int64_t{1} << bits) < 2 * int64_t{AHeight})
        ++bits;
    return {bits, int32_t{1} << (bits - 1)};
}

TWaveBand WaveBand(int32_t AHeight, int32_t AChannels)
{
    const int32_t band = AHeight / AChannels;
    return {band, band * 9 / 20};
}

TWaveBar WaveBar(int16_t ASample, int32_t AAmp, int32_t ACentre)
{
    // Scales by AAmp over 2^15: a sample of -16384 with AAmp 40 gives -20, a bar of 20 pixels from
    // ACentre - 20.
    const int32_t len = (ASample * AAmp) >> 15;
    if (len >= 0)
        return {ACentre, len};
    return {ACentre + len, -len};
}

int32_t AudioDisplayStart(const int16_t* ARing, const TAudioDisplayClock& AClock, int32_t AChannels,
                          int32_t ASpan, bool ATrigger)
{
    // Frames not yet played are the bytes left in the block over 2 bytes per sample times the
    // channels, less those played since the callback; the start lies two spans further back, and
    // at least one span back.
    int64_t delay = (static_cast<int64_t>(AClock.BufSize) - AClock.BufIndex) / (2 * AChannels);
    if (AClock.CallbackTime != 0)
        delay -= (AClock.Now - AClock.CallbackTime) * AClock.SampleRate / 1000000;
    delay += 2 * int64_t{ASpan};
    if (delay < ASpan)
        delay = ASpan;
    const int32_t x = RingIndex(AClock.SampleIndex - delay * AChannels);
    if (!ATrigger)
        return x;

    int32_t start = x;
    int32_t best = INT32_MIN;
    // Steps back one frame at a time, looking for a sign change between the samples 4 and 5 frames
    // on, and keeps the point with the largest fall to the sample 9 frames on.
    for (int32_t i = 0; i < WaveTriggerSearch; i += AChannels) {
        const int32_t idx = RingIndex(int64_t{x} - i);
        const int32_t a = ARing[idx];
        const int32_t b = ARing[RingIndex(int64_t{idx} + 4 * AChannels)];
        const int32_t c = ARing[RingIndex(int64_t{idx} + 5 * AChannels)];
        const int32_t d = ARing[RingIndex(int64_t{idx} + 9 * AChannels)];
        const int32_t score = a - d;
        if (best < score && (b ^ c) < 0) {
            best = score;
            start = idx;
        }
    }
    return start;
}

bool ComputeSpectrum(PVideoState AState, int32_t AStart, int32_t AChannels, int32_t AHeight)
{
    const TSpectrumSize size = SpectrumSize(AHeight);
    if (size.Bits != AState->rdft_bits) {
        AState->rdft.reset();
        AState->rdft_data.reset();
        AState->rdft_bits = size.Bits;
        // The transform refuses sizes outside its range: such a height has
        // no spectrum, and is not tried again until the size changes.
        AState->rdft.reset(ffapi::av_rdft_init(size.Bits, DFT_R2C));
        if (AState->rdft)
            AState->rdft_data.reset(
                static_cast<FFTSample*>(ffapi::av_malloc(4 * sizeof(FFTSample) * size.NbFreq)));
    }
    if (!AState->rdft || !AState->rdft_data)
        return false;

    const int32_t shown = std::min(AChannels, 2);
    const float step = 1.0f / size.NbFreq;
    for (int32_t c = 0; c < shown; ++c) {
        FFTSample* data = AState->rdft_data.get() + 2 * size.NbFreq * c;
        int32_t i = RingIndex(int64_t{AStart} + c);
        for (int32_t x = 0; x < 2 * size.NbFreq; ++x) {
            // A Welch window: w runs from -1 towards 1 across the frames, and each sample is
            // weighted by 1 - w squared.
            const float w = (x - size.NbFreq) * step;
            data[x] = AState->Sound.sample_array[i] * (1.0f - w * w);
            i += AChannels;
            if (i >= SampleArraySize)
                i -= SampleArraySize;
        }
        ffapi::av_rdft_calc(AState->rdft.get(), data);
    }
    return true;
}

TSpectrumColour SpectrumColour(PVideoState AState, int32_t AY, int32_t AChannels)
{
    const int32_t nbFreq = 1 << (AState->rdft_bits - 1);
    const float scale = 1.0f / std::sqrt(static_cast<float>(nbFreq));
    const FFTSample* first = AState->rdft_data.get();
    const FFTSample* second = AChannels > 1 ? first + 2 * nbFreq : first;
    const uint8_t a = Magnitude(first, AY, scale);
    const uint8_t b = Magnitude(second, AY, scale);
    return {a, b, static_cast<uint8_t>((a + b) / 2)};
}
