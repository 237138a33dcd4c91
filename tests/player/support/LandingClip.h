// Where a seek in a numbered 25 fps clip is to land: the picture that holds
// a target, and the key frame at or before it, in clips whose key frames
// come at a fixed distance or at the pictures listed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>

struct TLandingClip {
    const char* Name;
    int64_t FirstPicture;  // microseconds from the file's start
    int KeyEvery;          // pictures from one key frame to the next
    int Pictures;
    // The key frames, in order, where they come at no fixed distance.
    std::span<const int> KeyFrames = {};
};

inline constexpr int64_t LandingPictureTime = 40000;  // 25 fps

// The picture holding ATarget, and the key frame at or before it.
inline int PictureAt(const TLandingClip& AClip, int64_t ATarget)
{
    const int64_t n = std::max<int64_t>(0, ATarget - AClip.FirstPicture) / LandingPictureTime;
    return static_cast<int>(std::min<int64_t>(n, AClip.Pictures - 1));
}
inline int KeyFrameAt(const TLandingClip& AClip, int64_t ATarget)
{
    const int picture = PictureAt(AClip, ATarget);
    if (AClip.KeyFrames.empty())
        return picture / AClip.KeyEvery * AClip.KeyEvery;
    return *std::prev(std::upper_bound(AClip.KeyFrames.begin(), AClip.KeyFrames.end(), picture));
}

inline int64_t TimeOf(const TLandingClip& AClip, int APicture)
{
    return AClip.FirstPicture + APicture * LandingPictureTime;
}
