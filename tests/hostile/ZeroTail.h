// What a preallocated, unfinished download looks like: the head of a
// generated clip, then zeros to a size of many GiB. The file is sparse, so
// the zeros cost no disk; a demuxer that searched them byte by byte would
// take minutes for each few GiB.
#pragma once

#include <cstdint>
#include <string>

#include "tests/fixtures/Clips.h"
#include "tests/hostile/StopGoal.h"
#include "tests/hostile/ZeroRuns.h"

inline constexpr int64_t ZeroTailSize = int64_t(64) << 30;

// The generated clips whose heads make the files, and the files' names.
struct TZeroTailCase {
    const char* Clip;
    const char* Name;
};
// Heads whose demuxers or parsers would search the zeros for their next
// header (byte by byte, or chunk by chunk of 8 bytes), each a container or
// stream of its own kind; an MP4 whose index (moov) comes first and points
// into the zeros, whose packets there are no content; and a WAV, whose
// header declares the samples the zeros stand for: it reads as that
// silence.
inline constexpr TZeroTailCase ZeroTailShapes[] = {
    {"mpeg4_mp2.avi", "download.avi"},    {"late_audio.mkv", "download.mkv"},
    {"mpeg1_mp2.mpg", "download.mpg"},    {"mpeg2_mp2.ts", "download.ts"},
    {"tagged.mp3", "download.mp3"},       {"ac3_51.ac3", "download.ac3"},
    {"vbr_raw.m1v", "download.m1v"},      {"moov_first.mp4", "download.mp4"},
    {"pcm16_stereo.wav", "download.wav"},
};

// The first AHeadShare of the file at ASource, under AName in the test's
// HOME, followed by zeros up to ASize bytes. An AVI's movi list keeps the
// size 0 that a writer leaves there until it finishes.
inline TZeroFile ZeroTailFileOf(const std::string& ASource, double AHeadShare,
                                const std::string& AName, int64_t ASize = ZeroTailSize,
                                TZeros AHow = TZeros::Sparse)
{
    std::string bytes = FileBytes(ASource);
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * AHeadShare));
    if (const size_t movi = bytes.find("movi"); bytes.starts_with("RIFF") && movi != bytes.npos)
        bytes.replace(movi - 4, 4, 4, '\0');
    const auto headSize = static_cast<int64_t>(bytes.size());
    TZeroFile file(HomePath(AName), headSize);
    WritePieces(file.Path, {{bytes, ASize - headSize}}, AHow);
    return file;
}

// The same of the generated clip AClip.
inline TZeroFile ZeroTailFile(const std::string& AClip, double AHeadShare, const std::string& AName)
{
    return ZeroTailFileOf(ClipPath(AClip), AHeadShare, AName);
}

// A bound against a search of the zeros, not a measure of speed: far above
// the moments an open of such a file takes, far below the minutes a search
// of the zeros takes, so a busy machine passes and the search never does.
// Held under the starvation watch (StopGoal.h).
inline constexpr double ZeroTailBoundSeconds = 20;

// The same in bytes read, where nothing else reads meanwhile: far above what
// an opening reads (at most 64 MiB, and nothing of a download's zeros),
// far below the 64 GiB a search of the zeros reads.
inline constexpr int64_t ZeroTailReadBound = int64_t(1) << 30;
