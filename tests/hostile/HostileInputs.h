// The hostile inputs and what comes of each: the same through the prober, a
// conversion and the player. An input reads the one regular file it names,
// or is refused at once with a message.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A named pipe made in the test's own HOME. With a writer, the pipe is held
// open for writing with the start of an AVI file in it, and nothing follows:
// a reader that got past opening it would wait for ever.
inline std::string NamedPipe(const std::string& name, bool withWriter)
{
    const std::string path = std::string(std::getenv("HOME")) + "/" + name;
    if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST)
        throw std::runtime_error("mkfifo: " + std::string(std::strerror(errno)));
    if (withWriter) {
        // Open for reading as well, so that opening waits for no reader; kept
        // open until the test ends.
        static const int writer = [&path] {
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0 || ::write(fd, "RIFF", 4) != 4)
                throw std::runtime_error("pipe writer: " + std::string(std::strerror(errno)));
            return fd;
        }();
        (void)writer;
    }
    return path;
}

inline std::vector<THostileInput> HostileInputs()
{
    return {
        {"a named pipe", NamedPipe("pipe.avi", false), NotARegularFile},
        {"a named pipe whose writer stalls", NamedPipe("stalled.avi", true), NotARegularFile},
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
