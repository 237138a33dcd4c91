// The hostile inputs and what comes of each: the same through the prober, a
// conversion and the player. An input reads the one regular file it names,
// or is refused at once with a message.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/fixtures/Clips.h"

struct THostileInput {
    const char* What;
    std::string Path;  // the name all three are given
    // The text after "<Path>: " when the input is refused; null when it opens.
    const char* Refusal;
    // The picture once it opens; 0x0 when no picture decodes.
    int Width = 0, Height = 0;
};

inline constexpr const char* NotARegularFile = "Not a regular file";
inline constexpr const char* ReadsOtherFiles =
    "The format reads other files by name and is not supported";
inline constexpr const char* PictureTooLarge = "The picture is larger than 8192x8192";

// A named pipe without a writer, made in the test's own HOME.
inline std::string NamedPipe()
{
    const std::string path = std::string(std::getenv("HOME")) + "/pipe.avi";
    if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST)
        throw std::runtime_error("mkfifo: " + std::string(std::strerror(errno)));
    return path;
}

inline std::vector<THostileInput> HostileInputs()
{
    return {
        {"a named pipe", NamedPipe(), NotARegularFile},
        {"a device", "/dev/zero", NotARegularFile},
        {"a folder", std::getenv("HOME"), NotARegularFile},
        {"a live playlist under another name", ClipPath("live_playlist.avi"), ReadsOtherFiles},
        {"a finished playlist", ClipPath("vod_playlist.m3u8"), ReadsOtherFiles},
        {"a concat list under another name", ClipPath("concat_list.avi"), ReadsOtherFiles},
        {"a sequence pattern in the name", ClipPath("img%d.png"), nullptr, 64, 48},
        {"a picture size the container claims", ClipPath("huge_size.webm"), PictureTooLarge},
        {"a picture size only the frame claims", ClipPath("huge_frame.webm"), nullptr, 0, 0},
        {"a picture wider than the limit, within its pixels", ClipPath("wide_frame.webm"), nullptr,
         0, 0},
        {"the unicode prefix", "unicode:utf8:" + ClipPath("mpeg4_mp2.avi"), nullptr, 320, 240},
        {"360 pixels wide", ClipPath("narrow_360x240.mp4"), nullptr, 360, 240},
    };
}

inline std::string RefusalText(const THostileInput& input)
{
    return input.Path + ": " + input.Refusal;
}
