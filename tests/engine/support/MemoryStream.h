/*
 * Serves a byte string through the TAVStream calls. Read copies from the current position and
 * advances it, Write overwrites or extends there, Seek sets the position, and Bytes gives the
 * contents back for checks.
 */
#pragma once
// A stream over bytes in memory, readable, writable and seekable, for the
// "stream:" names.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"

class MemoryStream final : public TAVStream {
public:
    explicit MemoryStream(std::string bytes = {}) : FBytes(std::move(bytes)) {}
    int Read(uint8_t* buffer, int size) override
    {
        // A position past the end, which Seek allows, leaves zero bytes to read, so Read returns
        // 0.
        const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(FBytes.size()) - FPos);
        const int n = static_cast<int>(std::min<int64_t>(size, left));
        std::memcpy(buffer, FBytes.data() + FPos, static_cast<size_t>(n));
        FPos += n;
        return n;
    }
    int Write(const uint8_t* buffer, int size) override
    {
        // Writing past the end grows the string; a gap left by an earlier seek beyond the end is
        // filled with zero bytes.
        const size_t end = static_cast<size_t>(FPos) + static_cast<size_t>(size);
        if (end > FBytes.size())
            FBytes.resize(end);
        std::memcpy(FBytes.data() + FPos, buffer, static_cast<size_t>(size));
        FPos += size;
        return size;
    }
    int64_t Seek(int64_t offset, int whence) override
    {
        const int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? FPos
                                                  : static_cast<int64_t>(FBytes.size());
        if (base + offset < 0)
            return AVERROR(EINVAL);
        return FPos = base + offset;
    }
    int64_t Size() override { return static_cast<int64_t>(FBytes.size()); }
    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
    int64_t FPos = 0;
};
