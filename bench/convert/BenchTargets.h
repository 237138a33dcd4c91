// The output kinds the benchmark converts to, with the codec settings that
// both the component and the reference loop use.
#pragma once

#include <cstdint>

struct TBenchTarget {
    const char* Name;        // shown in the table
    const char* Extension;   // chooses the container
    const char* VideoCodec;  // encoder names
    const char* AudioCodec;
    int64_t VideoBitrate;  // bits per second
    int64_t AudioBitrate;
};

inline constexpr TBenchTarget BenchTargets[] = {
    {"MPEG-4/MP3 AVI", ".avi", "mpeg4", "libmp3lame", 1000000, 128000},
    {"H.264/AAC MP4", ".mp4", "libx264", "aac", 1000000, 128000},
};

// The generated clips: H.264 + AAC, 640x360 at 25 fps, stereo 44.1 kHz.
inline constexpr int BenchWidth = 640;
inline constexpr int BenchHeight = 360;
inline constexpr int BenchFrameRate = 25;
inline constexpr int BenchSampleRate = 44100;
inline constexpr int BenchChannels = 2;
