/*
 * Draws the audio display onto the player's SDL surface. DisplayAudio picks a start index in the
 * sample ring: it computes a fresh one while playing and reuses last_i_start while paused, so a
 * paused display stands still. It then either redraws the whole wave form or paints one spectrum
 * column and moves the column cursor xpos on. Samples are interleaved by channel, and every index
 * wraps at SampleArraySize.
 */
#include <SDL/SDL.h>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/SDLApi.h"
#include "player/PlaybackOwner.h"
#include "player/display/AudioDisplay.h"
#include "player/display/Display.h"

namespace {

void Fill(SDL_Surface* AScreen, int32_t AX, int32_t AY, int32_t AW, int32_t AH, uint32_t AColour)
{
    SDL_Rect rect{static_cast<Sint16>(AX), static_cast<Sint16>(AY), static_cast<Uint16>(AW),
                  static_cast<Uint16>(AH)};
    sdlapi::SDL_FillRect(AScreen, &rect, AColour);
}

void DrawWave(PVideoState AState, SDL_Surface* AScreen, int32_t AStart, int32_t AChannels)
{
    const uint32_t black = sdlapi::SDL_MapRGB(AScreen->format, 0, 0, 0);
    const uint32_t white = sdlapi::SDL_MapRGB(AScreen->format, 255, 255, 255);
    Fill(AScreen, AState->xleft, AState->ytop, AState->width, AState->height, black);
    const TWaveBand band = WaveBand(AState->height, AChannels);
    for (int32_t c = 0; c < AChannels; ++c) {
        // Channel c's first sample sits c places after the start, and stepping by the channel
        // count stays on that channel. With 2 channels and start 10, channel 1 reads 11, 13, 15
        // and so on.
        int32_t i = (AStart + c) % SampleArraySize;
        const int32_t centre = AState->ytop + c * band.Band + band.Band / 2;
        for (int32_t x = 0; x < AState->width; ++x) {
            const TWaveBar bar = WaveBar(AState->Sound.sample_array[i], band.Amp, centre);
            if (bar.Length > 0)
                Fill(AScreen, AState->xleft + x, bar.Top, 1, bar.Length, white);
            i += AChannels;
            // Wrapping by one subtraction is enough because each step adds only AChannels.
            if (i >= SampleArraySize)
                i -= SampleArraySize;
        }
    }
    // The separators are drawn after the waves so that no bar covers them.
    for (int32_t c = 1; c < AChannels; ++c)
        Fill(AScreen, AState->xleft, AState->ytop + c * band.Band, AState->width, 1, white);
    // The whole area is shown once, after all the fills.
    sdlapi::SDL_UpdateRect(AScreen, AState->xleft, AState->ytop, AState->width, AState->height);
}

void DrawSpectrumColumn(PVideoState AState, SDL_Surface* AScreen, int32_t AStart, int32_t AChannels)
{
    // Nothing is drawn when no spectrum is computed, and xpos stays where it is.
    if (!ComputeSpectrum(AState, AStart, AChannels, AState->height))
        return;
    for (int32_t y = 0; y < AState->height; ++y) {
        const TSpectrumColour colour = SpectrumColour(AState, y, AChannels);
        Fill(AScreen, AState->xpos, AState->height - y, 1, 1,
             sdlapi::SDL_MapRGB(AScreen->format, colour.r, colour.g, colour.b));
    }
    sdlapi::SDL_UpdateRect(AScreen, AState->xpos, AState->ytop, 1, AState->height);
    // The column cursor returns to xleft after the last column, so the spectrum scrolls round the
    // area.
    if (++AState->xpos >= AState->width)
        AState->xpos = AState->xleft;
}

}  // namespace

void DisplayAudio(PVideoState AState)
{
    auto* screen = static_cast<SDL_Surface*>(AState->Owner->Fscreen);
    // The ring holds what SDL plays: its channels and rate.
    const int32_t ch = AState->Sound.audio_channels;
    // Without a surface, channels or an area there is nothing to draw into.
    if (!screen || ch <= 0 || AState->width <= 0 || AState->height <= 0)
        return;
    const bool wave = AState->show_audio == saWave;
    int32_t start = AState->last_i_start;
    if (!AState->paused) {
        // The wave needs one sample per column; the spectrum needs two samples per frequency.
        const int32_t span = wave ? AState->width : 2 * SpectrumSize(AState->height).NbFreq;
        const TAudioDisplayClock clock{static_cast<int32_t>(AState->Sound.audio_buf_size.load()),
                                       AState->Sound.audio_buf_index,
                                       AState->Owner->Faudio_callback_time,
                                       ffapi::av_gettime(),
                                       AState->Sound.audio_sample_rate,
                                       AState->Sound.sample_array_index};
        start = AudioDisplayStart(AState->Sound.sample_array, clock, ch, span, wave);
    }
    // Kept so that a paused redraw shows the same samples.
    AState->last_i_start = start;
    if (wave)
        DrawWave(AState, screen, start, ch);
    else
        DrawSpectrumColumn(AState, screen, start, ch);
}
