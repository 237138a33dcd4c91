#pragma once
// Takes pictures from a playback's picture queue the way the display does:
// reads the head entry's overlay and frees the entry.

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

#include "player/FFPlay.h"
#include "player/core/PlayerCore.h"

struct TTakenPicture {
    int Frame = -1;    // the frame number drawn into the picture, -1 unreadable
    double Pts = 0.0;  // seconds
    int Width = 0;     // the entry's size
    int Height = 0;
    int OverlayWidth = 0;  // the overlay's own size
    int OverlayHeight = 0;
    std::vector<uint8_t> Luma;      // Width x Height, rows packed
    AVRational SampleAspect{0, 1};  // of the filtered picture the entry keeps
    int U = -1;                     // the first sample of each chroma plane, read from the
    int V = -1;                     // overlay's YV12 layout (V before U)
};

// A player whose refresh passes are held, so that the pictures stay queued
// for the test to take.
class TTakerPlayer : public TFFPlayer {
public:
    TTakerPlayer() { PlayerCoreOf(*this).FRefreshHeld = true; }
};

// Number of pictures queued now.
int QueuedPictures(TVideoState* AState);
// Waits (up to ATimeoutMs, keeping the main thread's queue running) for a
// queued picture and takes it; false when none came.
bool TakePicture(TVideoState* AState, TTakenPicture& APicture, int ATimeoutMs = 30000);
// Takes ACount pictures; stops early when one does not come.
std::vector<TTakenPicture> TakePictures(TVideoState* AState, int ACount);
// The frame numbers of APictures, in order.
std::vector<int> FrameNumbers(const std::vector<TTakenPicture>& APictures);
// The luma plane turned upside down.
std::vector<uint8_t> FlippedLuma(const TTakenPicture& APicture);
