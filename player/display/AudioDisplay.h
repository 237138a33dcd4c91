#pragma once
// The audio display's arithmetic: the wave form's bands and bars, the
// spectrum's transform size and colours, and where in the sample ring a
// display starts.

#include <cstdint>

#include "player/VideoState.h"

// Samples searched back for the wave form's trigger point.
inline constexpr int32_t WaveTriggerSearch = 1000;

// Transform size of a spectrum AHeight pixels high: the smallest Bits >= 1
// with 2^Bits >= 2 x AHeight; NbFreq = 2^(Bits - 1) >= AHeight.
struct TSpectrumSize {
    int32_t Bits;
    int32_t NbFreq;
};
TSpectrumSize SpectrumSize(int32_t AHeight);

// One channel's band of the wave form and the bars' largest height.
struct TWaveBand {
    int32_t Band;  // pixels per channel
    int32_t Amp;   // 9/20 of the band
};
TWaveBand WaveBand(int32_t AHeight, int32_t AChannels);

// The bar of one sample about the centre line: from Top, Length pixels.
// Non-negative samples grow downward from the centre, negative ones upward.
struct TWaveBar {
    int32_t Top;
    int32_t Length;
};
TWaveBar WaveBar(int16_t ASample, int32_t AAmp, int32_t ACentre);

// What the display's start index depends on, read once per drawing.
struct TAudioDisplayClock {
    int32_t BufSize, BufIndex;  // bytes of the block being played, and taken
    int64_t CallbackTime;       // microseconds of the last audio callback; 0 for none
    int64_t Now;                // microseconds
    int32_t SampleRate;
    int32_t SampleIndex;  // next write position in the ring
};

// Start index in the ring of a display that spans ASpan sample frames of
// AChannels: far enough back for what SDL has not yet played. In wave mode
// (ATrigger) it moves to the nearby zero crossing with the steepest edge, so
// a steady tone stands still.
int32_t AudioDisplayStart(const int16_t* ARing, const TAudioDisplayClock& AClock, int32_t AChannels,
                          int32_t ASpan, bool ATrigger);

// Computes the spectrum of the 2 x NbFreq windowed sample frames from
// AStart into the playback's transform buffer, making the transform anew
// when its size changes. False when no transform of that size can be made
// (a display 4 pixels high or less, or a very large one): the column is
// skipped.
bool ComputeSpectrum(PVideoState AState, int32_t AStart, int32_t AChannels, int32_t AHeight);

// The colour (red, green, blue) of row AY of the computed spectrum: red
// from the first channel, green from the second (the first again for mono).
struct TSpectrumColour {
    uint8_t r, g, b;
};
TSpectrumColour SpectrumColour(PVideoState AState, int32_t AY, int32_t AChannels);
