// An MP3 behind an ID3v2 tag larger than an opening reads (64 MiB), as a
// large embedded picture or padding makes it; a file is removed with its
// holder.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "tests/hostile/ZeroRuns.h"

enum class TTagGrowth {
    Cover,    // the cover frame's data goes on past its picture
    Padding,  // zeros after the tag's frames (written)
};

namespace large_tag {

inline uint32_t BigEndian32(const std::string& ABytes, size_t AAt)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(ABytes[AAt + i]);
    return value;
}
inline void PutBigEndian32(std::string& ABytes, size_t AAt, uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        ABytes[AAt + i] = static_cast<char>((AValue >> (8 * (3 - i))) & 0xFF);
}
// A tag's size: four bytes of seven bits each.
inline uint32_t SyncSafe(const std::string& ABytes, size_t AAt)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 7) | (static_cast<uint8_t>(ABytes[AAt + i]) & 0x7F);
    return value;
}
inline void PutSyncSafe(std::string& ABytes, size_t AAt, uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        ABytes[AAt + i] = static_cast<char>((AValue >> (7 * (3 - i))) & 0x7F);
}

}  // namespace large_tag

// The MP3 at ASource, which begins with an ID3v2.3 tag holding a cover
// (APIC), with its tag grown by AExtra bytes as AHow says, under AName in
// the test's HOME.
inline TZeroFile LargeTagMp3(const std::string& ASource, uint32_t AExtra, TTagGrowth AHow,
                             const std::string& AName)
{
    using namespace large_tag;
    std::string bytes = FileBytes(ASource);
    if (!bytes.starts_with("ID3") || bytes[3] != 3)
        throw std::runtime_error(ASource + " does not begin with an ID3v2.3 tag");
    const uint32_t tagSize = SyncSafe(bytes, 6);
    const size_t tagEnd = 10 + tagSize;
    PutSyncSafe(bytes, 6, tagSize + AExtra);
    size_t at = 10;
    size_t cover = 0;
    while (at + 10 <= tagEnd && bytes[at] != 0) {
        if (bytes.compare(at, 4, "APIC") == 0)
            cover = at;
        at += 10 + BigEndian32(bytes, at + 4);
    }
    TZeroFile file(HomePath(AName), static_cast<int64_t>(tagEnd + AExtra));
    const std::string_view all(bytes);
    if (AHow == TTagGrowth::Padding) {
        WritePieces(file.Path, {{all.substr(0, tagEnd), AExtra}, {all.substr(tagEnd), 0}},
                    TZeros::Written);
        return file;
    }
    if (cover == 0)
        throw std::runtime_error(ASource + " has no cover");
    const size_t coverEnd = cover + 10 + BigEndian32(bytes, cover + 4);
    PutBigEndian32(bytes, cover + 4, BigEndian32(bytes, cover + 4) + AExtra);
    const std::string filler(AExtra, '\x55');
    WritePieces(file.Path, {{all.substr(0, coverEnd), 0}, {filler, 0}, {all.substr(coverEnd), 0}},
                TZeros::Written);
    return file;
}
