// What a preallocated, unfinished download looks like: the head of a
// generated clip, then zeros to a size of many GiB. The file is sparse, so
// the zeros cost no disk; a demuxer that searches them byte by byte takes
// minutes for each few GiB.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/fixtures/Clips.h"
#include "tests/hostile/StopGoal.h"

inline constexpr int64_t ZeroTailSize = int64_t(64) << 30;

// The generated clips whose heads make the files, and the files' names.
struct TZeroTailCase {
    const char* Clip;
    const char* Name;
};
inline constexpr TZeroTailCase ZeroTailCases[] = {
    {"mpeg4_mp2.avi", "download.avi"},
    {"late_audio.mkv", "download.mkv"},
};
// Heads whose demuxers or parsers search the zeros for their next header
// (byte by byte, or chunk by chunk of 8 bytes), each a container or stream
// of its own kind.
inline constexpr TZeroTailCase ZeroTailShapes[] = {
    {"mpeg4_mp2.avi", "download.avi"}, {"late_audio.mkv", "download.mkv"},
    {"mpeg1_mp2.mpg", "download.mpg"}, {"mpeg2_mp2.ts", "download.ts"},
    {"tagged.mp3", "download.mp3"},    {"ac3_51.ac3", "download.ac3"},
    {"vbr_raw.m1v", "download.m1v"},   {"pcm16_stereo.wav", "download.wav"},
};

struct TZeroTailFile {
    std::string Path;
    int64_t HeadSize = 0;  // the clip's bytes; zeros from here on
};

// The first AHeadShare of the file at ASource, under AName in the test's
// HOME, followed by zeros up to ASize bytes. An AVI's movi list keeps the
// size 0 that a writer leaves there until it finishes.
inline TZeroTailFile ZeroTailFileOf(const std::string& ASource, double AHeadShare,
                                    const std::string& AName, int64_t ASize = ZeroTailSize)
{
    std::ifstream in(ASource, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        throw std::runtime_error("cannot read " + ASource);
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * AHeadShare));
    if (const size_t movi = bytes.find("movi"); bytes.starts_with("RIFF") && movi != bytes.npos)
        bytes.replace(movi - 4, 4, 4, '\0');
    TZeroTailFile file{std::string(std::getenv("HOME")) + "/" + AName,
                       static_cast<int64_t>(bytes.size())};
    {
        std::ofstream out(file.Path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + file.Path);
    }
    if (::truncate(file.Path.c_str(), ASize) != 0)
        throw std::system_error(errno, std::generic_category(), "truncate " + file.Path);
    return file;
}

// The same of the generated clip AClip.
inline TZeroTailFile ZeroTailFile(const std::string& AClip, double AHeadShare,
                                  const std::string& AName)
{
    return ZeroTailFileOf(ClipPath(AClip), AHeadShare, AName);
}

// How far this process has read into APath: the largest position of its
// descriptors open on it, or -1 when none is open.
inline int64_t ReadPosition(const std::string& APath)
{
    namespace fs = std::filesystem;
    int64_t position = -1;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        if (fs::read_symlink(it->path(), linkError) != APath || linkError)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + it->path().filename().string());
        std::string key;
        int64_t value = 0;
        while (info >> key >> value)
            if (key == "pos:")
                position = std::max(position, value);
    }
    return position;
}

// Bytes this process has read so far, from files and pipes alike.
inline int64_t BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// A bound against a search of the zeros, not a measure of speed: far above
// the moments an open of such a file takes, far below the minutes a search
// of the zeros takes, so a busy machine passes and the search never does.
// Held under the starvation watch (StopGoal.h).
inline constexpr double ZeroTailBoundSeconds = 20;

// The same in bytes read, where nothing else reads meanwhile: far above what
// an opening reads (it stops after 64 MiB, or after 4 MiB of zeros in a
// row), far below the 64 GiB a search of the zeros reads.
inline constexpr int64_t ZeroTailReadBound = int64_t(1) << 30;

// Bytes this process read during ACall.
template <class TCall>
int64_t BytesReadDuring(TCall&& ACall)
{
    const int64_t before = BytesReadByProcess();
    ACall();
    return BytesReadByProcess() - before;
}
