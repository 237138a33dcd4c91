// Complete files of PCM sound whose sound ends in a long silence, longer in
// bytes than a zero tail that ends a download (ZeroTailMinimum): a tone,
// then zeros to the end, which the header declares as samples. The zeros
// are a hole of the file system (sparse) or written out; a file is removed
// with its holder.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/hostile/ZeroRuns.h"

enum class TSampleContainer { Wav, WavExtensible, Wave64, Aiff, Au, Caf, QuickTime };

struct TSilentEnding {
    const char* Name;  // its extension the container's
    TSampleContainer Container;
    int Rate, Channels, Bits;
    int SoundSeconds, SilentSeconds;

    int64_t FrameBytes() const { return int64_t{Channels} * Bits / 8; }
    int64_t Frames() const { return int64_t{Rate} * (SoundSeconds + SilentSeconds); }
    int64_t SilenceBytes() const { return int64_t{Rate} * SilentSeconds * FrameBytes(); }
    int64_t Microseconds() const { return int64_t{SoundSeconds + SilentSeconds} * 1000000; }
};

// 220 s of CD sound whose last 200 s are silent (33.6 MiB) in each
// container, and 35 s of 96 kHz 24-bit sound on six channels whose last
// 30 s are (49.4 MiB).
inline constexpr TSilentEnding SilentEndings[] = {
    {"silent_end.wav", TSampleContainer::Wav, 44100, 2, 16, 20, 200},
    {"silent_end_6ch.wav", TSampleContainer::WavExtensible, 96000, 6, 24, 5, 30},
    {"silent_end.w64", TSampleContainer::Wave64, 44100, 2, 16, 20, 200},
    {"silent_end.aiff", TSampleContainer::Aiff, 44100, 2, 16, 20, 200},
    {"silent_end.au", TSampleContainer::Au, 44100, 2, 16, 20, 200},
    {"silent_end.caf", TSampleContainer::Caf, 44100, 2, 16, 20, 200},
    {"silent_end.mov", TSampleContainer::QuickTime, 44100, 2, 16, 20, 200},
};

namespace silent_endings {

inline void Put(std::string& ABytes, uint64_t AValue, int ASize, bool ABigEndian)
{
    for (int i = 0; i < ASize; ++i) {
        const int shift = 8 * (ABigEndian ? ASize - 1 - i : i);
        ABytes += static_cast<char>((AValue >> shift) & 0xFF);
    }
}
inline void Le(std::string& ABytes, uint64_t AValue, int ASize)
{
    Put(ABytes, AValue, ASize, false);
}
inline void Be(std::string& ABytes, uint64_t AValue, int ASize)
{
    Put(ABytes, AValue, ASize, true);
}

// A QuickTime box: its 32-bit size, the header's 8 bytes included, and its
// four-letter type before the body.
inline std::string Box(const char* AType, const std::string& ABody)
{
    std::string box;
    Be(box, 8 + ABody.size(), 4);
    return box + AType + ABody;
}
inline std::string FullBox(const char* AType, uint32_t AVersionFlags, const std::string& ABody)
{
    std::string head;
    Be(head, AVersionFlags, 4);
    return Box(AType, head + ABody);
}

// A 440 Hz tone at half scale on every channel, as the container orders
// its bytes.
inline std::string Tone(const TSilentEnding& AFile, bool ABigEndian)
{
    std::string samples;
    const int64_t frames = int64_t{AFile.Rate} * AFile.SoundSeconds;
    samples.reserve(static_cast<size_t>(frames * AFile.FrameBytes()));
    const double scale = std::ldexp(0.5, AFile.Bits - 1);
    for (int64_t i = 0; i < frames; ++i) {
        const auto value = static_cast<int64_t>(
            std::lround(scale * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / AFile.Rate)));
        for (int c = 0; c < AFile.Channels; ++c)
            Put(samples, static_cast<uint64_t>(value), AFile.Bits / 8, ABigEndian);
    }
    return samples;
}

inline std::string WavHeader(const TSilentEnding& AFile)
{
    const int64_t data = AFile.Frames() * AFile.FrameBytes();
    std::string format;
    const bool extensible = AFile.Container == TSampleContainer::WavExtensible;
    Le(format, extensible ? 0xFFFE : 1, 2);
    Le(format, AFile.Channels, 2);
    Le(format, AFile.Rate, 4);
    Le(format, AFile.Rate * AFile.FrameBytes(), 4);
    Le(format, AFile.FrameBytes(), 2);
    Le(format, AFile.Bits, 2);
    if (extensible) {
        Le(format, 22, 2);
        Le(format, AFile.Bits, 2);
        Le(format, (1u << AFile.Channels) - 1, 4);  // front, centre, bass, back
        // The PCM subformat's GUID.
        format +=
            std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    }
    std::string header = "RIFF";
    Le(header, 4 + 8 + format.size() + 8 + data, 4);
    header += "WAVEfmt ";
    Le(header, format.size(), 4);
    header += format + "data";
    Le(header, data, 4);
    return header;
}

// Wave64: chunks named by GUIDs, their 64-bit sizes counting their
// headers; the sample count in a fact chunk.
inline std::string Wave64Header(const TSilentEnding& AFile)
{
    const int64_t data = AFile.Frames() * AFile.FrameBytes();
    const std::string tail("\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A", 12);
    auto chunk = [&](const char* AName, const std::string& ABody, int64_t AMore = 0) {
        std::string bytes = AName + tail;
        Le(bytes, 24 + ABody.size() + AMore, 8);
        return bytes + ABody;
    };
    std::string format;
    Le(format, 1, 2);
    Le(format, AFile.Channels, 2);
    Le(format, AFile.Rate, 4);
    Le(format, AFile.Rate * AFile.FrameBytes(), 4);
    Le(format, AFile.FrameBytes(), 2);
    Le(format, AFile.Bits, 2);
    std::string count;
    Le(count, AFile.Frames(), 8);
    const std::string body =
        "wave" + tail + chunk("fmt ", format) + chunk("fact", count) + chunk("data", "", data);
    std::string header("riff\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00", 16);
    Le(header, 24 + body.size() + data, 8);
    return header + body;
}

inline std::string AuHeader(const TSilentEnding& AFile)
{
    std::string header = ".snd";
    for (const uint64_t value :
         {uint64_t{24}, static_cast<uint64_t>(AFile.Frames() * AFile.FrameBytes()), uint64_t{3},
          static_cast<uint64_t>(AFile.Rate), static_cast<uint64_t>(AFile.Channels)})
        Be(header, value, 4);
    return header;
}

// The sample rate as an 80-bit extended number.
inline std::string Extended(int ARate)
{
    int exponent = 16383 + 63;
    uint64_t mantissa = static_cast<uint64_t>(ARate);
    while (!(mantissa >> 63)) {
        mantissa <<= 1;
        --exponent;
    }
    std::string bytes;
    Be(bytes, static_cast<uint64_t>(exponent), 2);
    Be(bytes, mantissa, 8);
    return bytes;
}

inline std::string AiffHeader(const TSilentEnding& AFile)
{
    const int64_t data = AFile.Frames() * AFile.FrameBytes();
    std::string common;
    Be(common, AFile.Channels, 2);
    Be(common, AFile.Frames(), 4);
    Be(common, AFile.Bits, 2);
    common += Extended(AFile.Rate);
    std::string body = "AIFFCOMM";
    Be(body, common.size(), 4);
    body += common + "SSND";
    Be(body, 8 + data, 4);
    Be(body, 0, 8);  // offset and block size
    std::string header = "FORM";
    Be(header, body.size() + data, 4);
    return header + body;
}

// Core Audio: a description chunk of little-endian integer samples, and a
// data chunk whose size counts its edit count.
inline std::string CafHeader(const TSilentEnding& AFile)
{
    std::string header = "caff";
    Be(header, 1, 2);
    Be(header, 0, 2);
    std::string description;
    double rate = AFile.Rate;
    uint64_t rateBits = 0;
    std::memcpy(&rateBits, &rate, sizeof rate);
    Be(description, rateBits, 8);
    description += "lpcm";
    for (const int64_t value :
         {int64_t{2}, AFile.FrameBytes(), int64_t{1}, int64_t{AFile.Channels}, int64_t{AFile.Bits}})
        Be(description, static_cast<uint64_t>(value), 4);  // flags 2: little-endian
    header += "desc";
    Be(header, description.size(), 8);
    header += description + "data";
    Be(header, 4 + AFile.Frames() * AFile.FrameBytes(), 8);
    Be(header, 0, 4);  // edit count
    return header;
}

// A QuickTime movie of one sound track of little-endian 16-bit samples, its
// index (the moov box) before its samples, a chunk a second.
inline std::string QuickTimeHeader(const TSilentEnding& AFile)
{
    const int64_t frames = AFile.Frames();
    const int64_t chunks = (frames + AFile.Rate - 1) / AFile.Rate;
    const int64_t lastChunk = frames - (chunks - 1) * AFile.Rate;
    std::string matrix;
    for (const uint32_t value : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u})
        Be(matrix, value, 4);
    const int64_t milliseconds = AFile.Microseconds() / 1000;
    auto moov = [&](int64_t ASamplesAt) {
        std::string entry(6, '\0');
        Be(entry, 1, 2);  // data reference
        Be(entry, 0, 8);  // version, revision, vendor
        Be(entry, AFile.Channels, 2);
        Be(entry, AFile.Bits, 2);
        Be(entry, 0, 4);  // compression id, packet size
        Be(entry, static_cast<uint64_t>(AFile.Rate) << 16, 4);
        std::string description;
        Be(description, 1, 4);
        description += Box("sowt", entry);
        std::string times, chunking, sizes, offsets;
        Be(times, 1, 4);
        Be(times, frames, 4);
        Be(times, 1, 4);
        Be(chunking, lastChunk == AFile.Rate ? 1 : 2, 4);
        for (const int64_t value : {int64_t{1}, int64_t{AFile.Rate}, int64_t{1}})
            Be(chunking, value, 4);
        if (lastChunk != AFile.Rate)
            for (const int64_t value : {chunks, lastChunk, int64_t{1}})
                Be(chunking, value, 4);
        Be(sizes, 1, 4);
        Be(sizes, frames, 4);
        Be(offsets, chunks, 4);
        for (int64_t c = 0; c < chunks; ++c)
            Be(offsets, ASamplesAt + c * AFile.Rate * AFile.FrameBytes(), 4);
        const std::string table =
            Box("stbl", FullBox("stsd", 0, description) + FullBox("stts", 0, times) +
                            FullBox("stsc", 0, chunking) + FullBox("stsz", 0, sizes) +
                            FullBox("stco", 0, offsets));
        std::string references;
        Be(references, 1, 4);
        references += FullBox("alis", 1, "");
        const std::string media = FullBox("smhd", 0, std::string(4, '\0')) +
                                  Box("dinf", FullBox("dref", 0, references)) + table;
        std::string mediaHeader;
        for (const int64_t value : {int64_t{0}, int64_t{0}, int64_t{AFile.Rate}, frames})
            Be(mediaHeader, value, 4);
        Be(mediaHeader, 0, 4);  // language, quality
        const std::string handler = std::string("mhlrsoun") + std::string(13, '\0');
        std::string track;
        for (const int64_t value : {int64_t{0}, int64_t{0}, int64_t{1}, int64_t{0}, milliseconds})
            Be(track, value, 4);
        track += std::string(8, '\0');
        for (const int64_t value : {0, 0, 0x100, 0})
            Be(track, value, 2);
        track += matrix + std::string(8, '\0');
        std::string movie;
        for (const int64_t value : {int64_t{0}, int64_t{0}, int64_t{1000}, milliseconds})
            Be(movie, value, 4);
        Be(movie, 0x10000, 4);
        Be(movie, 0x100, 2);
        movie += std::string(10, '\0') + matrix + std::string(24, '\0');
        Be(movie, 2, 4);  // the next track's id
        return Box("moov", FullBox("mvhd", 0, movie) +
                               Box("trak", FullBox("tkhd", 0xF, track) +
                                               Box("mdia", FullBox("mdhd", 0, mediaHeader) +
                                                               FullBox("hdlr", 0, handler) +
                                                               Box("minf", media))));
    };
    std::string type;
    type += "qt  ";
    Be(type, 0x200, 4);
    type += "qt  ";
    const std::string fileType = Box("ftyp", type);
    const size_t samplesAt = fileType.size() + moov(0).size() + 8;
    std::string header = fileType + moov(static_cast<int64_t>(samplesAt));
    Be(header, 8 + frames * AFile.FrameBytes(), 4);
    return header + "mdat";
}

}  // namespace silent_endings

// The file under its name in the test's HOME: the header, the tone, then the
// silence as AHow says.
inline TZeroFile SilentEndingFile(const TSilentEnding& AFile, TZeros AHow)
{
    using namespace silent_endings;
    std::string head;
    bool bigEndian = false;
    switch (AFile.Container) {
    case TSampleContainer::Wav:
    case TSampleContainer::WavExtensible:
        head = WavHeader(AFile);
        break;
    case TSampleContainer::Wave64:
        head = Wave64Header(AFile);
        break;
    case TSampleContainer::Caf:
        head = CafHeader(AFile);
        break;
    case TSampleContainer::Aiff:
        head = AiffHeader(AFile);
        bigEndian = true;
        break;
    case TSampleContainer::Au:
        head = AuHeader(AFile);
        bigEndian = true;
        break;
    case TSampleContainer::QuickTime:
        head = QuickTimeHeader(AFile);
        break;
    }
    head += Tone(AFile, bigEndian);
    TZeroFile file(HomePath(AFile.Name), static_cast<int64_t>(head.size()));
    WritePieces(file.Path, {{head, AFile.SilenceBytes()}}, AHow);
    return file;
}
