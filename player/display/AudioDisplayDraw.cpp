#include <SDL/SDL.h>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/SDLApi.h"
#include "player/display/AudioDisplay.h"
#include "player/PlayerCore.h"
#include "player/display/Display.h"

namespace {

void Fill(SDL_Surface* AScreen, int32_t AX, int32_t AY, int32_t AW, int32_t AH, uint32_t AColour) {
    SDL_Rect rect{static_cast<Sint16>(AX), static_cast<Sint16>(AY), static_cast<Uint16>(AW),
                  static_cast<Uint16>(AH)};
    sdlapi::SDL_FillRect(AScreen, &rect, AColour);
}

void DrawWave(PVideoState is, SDL_Surface* screen, int32_t start, int32_t ch) {
    const uint32_t black = sdlapi::SDL_MapRGB(screen->format, 0, 0, 0);
    const uint32_t white = sdlapi::SDL_MapRGB(screen->format, 255, 255, 255);
    Fill(screen, is->xleft, is->ytop, is->width, is->height, black);
    const TWaveBand band = WaveBand(is->height, ch);
    for (int32_t c = 0; c < ch; ++c) {
        int32_t i = (start + c) % SAMPLE_ARRAY_SIZE;
        const int32_t centre = is->ytop + c * band.Band + band.Band / 2;
        for (int32_t x = 0; x < is->width; ++x) {
            const TWaveBar bar = WaveBar(is->sample_array[i], band.Amp, centre);
            if (bar.Length > 0) Fill(screen, is->xleft + x, bar.Top, 1, bar.Length, white);
            i += ch;
            if (i >= SAMPLE_ARRAY_SIZE) i -= SAMPLE_ARRAY_SIZE;
        }
    }
    for (int32_t c = 1; c < ch; ++c) Fill(screen, is->xleft, is->ytop + c * band.Band, is->width, 1, white);
    sdlapi::SDL_UpdateRect(screen, is->xleft, is->ytop, is->width, is->height);
}

void DrawSpectrumColumn(PVideoState is, SDL_Surface* screen, int32_t start, int32_t ch) {
    if (!ComputeSpectrum(is, start, ch, is->height)) return;
    for (int32_t y = 0; y < is->height; ++y) {
        const TSpectrumColour colour = SpectrumColour(is, y, ch);
        Fill(screen, is->xpos, is->height - y, 1, 1, sdlapi::SDL_MapRGB(screen->format, colour.r, colour.g, colour.b));
    }
    sdlapi::SDL_UpdateRect(screen, is->xpos, is->ytop, 1, is->height);
    if (++is->xpos >= is->width) is->xpos = is->xleft;
}

}  // namespace

void DisplayAudio(PVideoState AState) {
    auto* screen = static_cast<SDL_Surface*>(AState->Owner->Fscreen);
    // The ring holds what SDL plays: its channels and rate.
    const int32_t ch = AState->audio_channels;
    if (!screen || ch <= 0 || AState->width <= 0 || AState->height <= 0) return;
    const bool wave = AState->show_audio == saWave;
    int32_t start = AState->last_i_start;
    if (!AState->paused) {
        const int32_t span = wave ? AState->width : 2 * SpectrumSize(AState->height).NbFreq;
        const TAudioDisplayClock clock{static_cast<int32_t>(AState->audio_buf_size.load()),
                                       AState->audio_buf_index,
                                       AState->Owner->Faudio_callback_time,
                                       ffapi::av_gettime(),
                                       AState->audio_sample_rate,
                                       AState->sample_array_index};
        start = AudioDisplayStart(AState->sample_array, clock, ch, span, wave);
    }
    AState->last_i_start = start;
    if (wave)
        DrawWave(AState, screen, start, ch);
    else
        DrawSpectrumColumn(AState, screen, start, ch);
}
