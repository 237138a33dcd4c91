#pragma once
// Matroska's own encryption of a track (a ContentEncryption in the
// ContentEncodings of its TrackEntry), which the library marks neither on
// the stream nor on its packets: its pictures or sound would decode to
// garbage or not at all. It is read from the file's own elements, through
// a second opening of the file (our I/O, which a stop ends): the EBML
// header, the Segment's top-level elements up to its Tracks (before the
// first Cluster, at most 64 of them, skipped by their sizes), and Tracks
// itself, read whole where it holds at most MatroskaElementLimit bytes.

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;

inline constexpr int64_t MatroskaElementLimit = int64_t(4) << 20;

struct TMatroskaTrack {
    uint64_t Number = 0;     // TrackNumber
    uint64_t Type = 0;       // TrackType: 1 video, 2 audio, 0x11 subtitles ...
    bool Coded = false;      // it names its codec
    bool Encrypted = false;  // a ContentEncryption in its ContentEncodings
};

// The TrackEntries among the size bytes at bytes, the content of a Tracks
// element, read up to bytes that are no element.
std::vector<TMatroskaTrack> MatroskaTracks(const uint8_t* bytes, size_t size);

// The streams of the opened input context (opened from avName, a name from
// ToAVFileName) whose Matroska tracks are encrypted, by index; none for a
// file of another format, one whose elements cannot be read or whose tracks
// are not its streams.
std::vector<int> MatroskaEncryptedStreams(const AVFormatContext* context,
                                          const std::string& avName);
