#pragma once
// Decoded bitmap subtitles on their way from the subtitle thread to the
// display: a queue of four entries, the thread that fills it, and the release
// of one entry.

#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
}

struct TVideoState;

inline constexpr int32_t SubpictureQueueSize = 4;

// One queued subtitle. Whatever the decoded subtitle still holds is released
// with the entry.
struct TSubPicture {
    TSubPicture() = default;
    TSubPicture(const TSubPicture&) = delete;
    TSubPicture& operator=(const TSubPicture&) = delete;
    ~TSubPicture();

    double pts = 0.0;  // seconds; the display times of sub count from it
    AVSubtitle sub{};
};
using PSubPicture = TSubPicture*;

// Releases what the entry's subtitle owns and clears the subtitle; pts stays.
void FreeSubPicture(PSubPicture AEntry);

// Decodes the subtitle stream's packets into the queue until the packet
// queue is aborted. Bitmap subtitles are queued with their palette in YUV;
// others are dropped. Returns 0.
int SubtitleThread(TVideoState* AState);
// Starts the thread for the open subtitle stream; false when the system
// refuses a thread.
bool StartSubtitleThread(TVideoState* AState);
// Ends the thread: the caller has aborted subtitleq. Wakes it from a wait
// for room in the queue and joins it.
void StopSubtitleThread(TVideoState* AState);
