// The audio display of a sound-only playback under Xvfb: the wave form and
// the spectrum are drawn on a surface of the window's size.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>
#include <mutex>

#include "engine/runtime/SDLApi.h"

#include <QCoreApplication>

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"
#include "player/display/PauseToggle.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/SoundCapture.h"

namespace {

// What the play thread has drawn, read under the player's data lock.
struct Drawn {
    int width = 0, height = 0;
    int xpos = 0;
    int separatorWhite = 0;  // white pixels on the wave form's channel separator
    int lit = 0;             // pixels not black elsewhere
};

// Opens the stereo clip with the given audio mode and waits until drawing has started. It then
// copies what it needs out of the surface and the video state under the data lock. If the lock,
// surface or state is missing, the returned Drawn stays all zero, so the callers' size checks fail
// instead of crashing.
Drawn PlayAndLook(TShowAudio AMode)
{
    Drawn drawn;
    TPlayerScreen window;
    TFFPlayer player;
    PlayerCoreOf(player).FShowAudio = AMode;
    DirectSoundTo(AMode == saWave ? "wave.raw" : "spectrum.raw");
    EXPECT_TRUE(window.Open(player, "pcm16_stereo.wav", false));
    // Drawn after the first tenth of a second has reached the device.
    EXPECT_TRUE(WaitUntil([&player, AMode] {
        std::lock_guard lock(PlayerCoreOf(player).FDataLock);
        TVideoState* is = PlayerCoreOf(player).FVideoState;
        // Only the spectrum waits for its column position to pass 10; the wave's check never reads
        // xpos.
        return is && is->Sound.sample_array_index > 8820 && is->last_i_start != 0 &&
               (AMode == saWave || is->xpos > 10);
    }));
    // LockData takes the data lock itself, so adopt_lock hands it to unique_lock, which releases
    // it at scope end without locking it a second time.
    if (PlayerCoreOf(player).LockData(InfiniteWait)) {
        std::unique_lock<TMutex> lock(PlayerCoreOf(player).FDataLock, std::adopt_lock);
        auto* screen = static_cast<SDL_Surface*>(PlayerCoreOf(player).Fscreen);
        TVideoState* is = PlayerCoreOf(player).FVideoState;
        if (screen && is) {
            drawn.width = screen->w;
            drawn.height = screen->h;
            drawn.xpos = is->xpos;
            const SDL_PixelFormat* format = screen->format;
            const auto* pixels = static_cast<const uint8_t*>(screen->pixels);
            for (int y = 0; pixels && y < screen->h; ++y)
                for (int x = 0; x < screen->w; ++x) {
                    uint32_t value = 0;
                    // Copying only BytesPerPixel bytes into a zeroed value reads pixels of any
                    // depth up to four bytes with no unaligned access. Both sides of every
                    // comparison are then masked to their low 24 bits.
                    std::memcpy(&value, pixels + y * screen->pitch + x * format->BytesPerPixel,
                                format->BytesPerPixel);
                    const bool white =
                        (value & 0xFFFFFF) ==
                        (sdlapi::SDL_MapRGB(screen->format, 255, 255, 255) & 0xFFFFFF);
                    // The middle row (120 on a 240-high surface) only counts whites and never adds
                    // to lit. Everywhere else any non-black pixel counts as lit, white included.
                    if (y == screen->h / 2)
                        drawn.separatorWhite += white;
                    else if ((value & 0xFFFFFF) != 0)
                        ++drawn.lit;
                }
        }
    }
    EXPECT_TRUE(player.Stop(true));
    return drawn;
}

TEST(PlayerAudioDisplayDraw, WaveFormFillsTheWindowWithOneBandPerChannel)
{
    const Drawn drawn = PlayAndLook(saWave);
    EXPECT_EQ(drawn.width, 320);
    EXPECT_EQ(drawn.height, 240);
    // Two channels: one white separator across the middle, and bars about
    // each band's centre line.
    EXPECT_EQ(drawn.separatorWhite, 320);
    EXPECT_GT(drawn.lit, 320);
}

TEST(PlayerAudioDisplayDraw, SpectrumAddsOneColumnPerRefresh)
{
    const Drawn drawn = PlayAndLook(saRDFT);
    EXPECT_EQ(drawn.width, 320);
    EXPECT_GT(drawn.xpos, 10);
    EXPECT_GT(drawn.lit, 10);
}

}  // namespace

namespace {

TEST(PlayerAudioDisplayDraw, PausedWaveIsRedrawnAtANewSizeFromTheSameStart)
{
    TPlayerScreen window;
    TFFPlayer player;
    PlayerCoreOf(player).FShowAudio = saWave;
    DirectSoundTo("paused.raw");
    ASSERT_TRUE(window.Open(player, "pcm16_stereo.wav", false));
    TVideoState* is = PlayerCoreOf(player).FVideoState;
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(PlayerCoreOf(player).FDataLock);
        return is->Sound.sample_array_index > 8820 && is->last_i_start != 0;
    }));
    int32_t start = 0;
    {
        std::lock_guard lock(PlayerCoreOf(player).FDataLock);
        // Toggling and reading the start under one lock ties the recorded start to the moment the
        // playback paused.
        ToggleStreamPause(is);
        start = is->last_i_start;
    }
    window.Panel().SetSdlActive(true);
    window.Panel().resize(400, 300);
    EXPECT_TRUE(WaitUntil(
        [&] {
            // Processing events inside the wait lets the queued resize reach the panel; the play
            // thread can only redraw at the new size once it has.
            QCoreApplication::processEvents();
            std::lock_guard lock(PlayerCoreOf(player).FDataLock);
            const auto* screen = static_cast<const SDL_Surface*>(PlayerCoreOf(player).Fscreen);
            return screen && screen->w == 400 && screen->h == 300 && is->width == 400;
        },
        10000));
    {
        std::lock_guard lock(PlayerCoreOf(player).FDataLock);
        // The redraw after the resize starts from the same sample index it used before the pause.
        EXPECT_EQ(is->last_i_start, start);
        // The separator of the two bands lies across the new middle.
        const auto* screen = static_cast<const SDL_Surface*>(PlayerCoreOf(player).Fscreen);
        ASSERT_TRUE(screen && screen->pixels);
        const uint32_t white = sdlapi::SDL_MapRGB(screen->format, 255, 255, 255);
        int whites = 0;
        for (int x = 0; x < screen->w; ++x) {
            uint32_t value = 0;
            // Row 150 is the middle of the 300-high surface; every one of its 400 pixels must be
            // white for the separator to span the new width.
            std::memcpy(&value,
                        static_cast<const uint8_t*>(screen->pixels) + 150 * screen->pitch +
                            x * screen->format->BytesPerPixel,
                        screen->format->BytesPerPixel);
            whites += (value & 0xFFFFFF) == (white & 0xFFFFFF);
        }
        EXPECT_EQ(whites, 400);
    }
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
