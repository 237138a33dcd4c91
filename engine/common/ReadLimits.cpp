#include "engine/common/ReadLimits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// The pieces read backwards from the end: most files end in data, found in
// the first piece; a long run of written zeros is read in larger ones.
constexpr int64_t FirstTailPiece = int64_t(64) << 10;
constexpr int64_t LargestTailPiece = int64_t(1) << 20;

// Where the last data of the file ends and the hole that ends it begins;
// the size where the file system cannot tell (every byte is data then).
int64_t EndOfLastData(int fd, int64_t size)
{
    int64_t low = 0;      // the end is at or after it
    int64_t high = size;  // and at or before it
    while (low < high) {
        const int64_t probe = low + (high - low) / 2;
        const off_t data = ::lseek(fd, probe, SEEK_DATA);
        if (data < 0) {
            if (errno != ENXIO)
                return size;
            high = probe;  // nothing but a hole from here on
            continue;
        }
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0)
            return size;
        low = std::min<int64_t>(hole, high);
    }
    return low;
}

// All of [buffer, buffer + size) is zero: the library's comparison of the
// bytes with themselves one further stays quick in every build.
bool AllZero(const uint8_t* buffer, size_t size)
{
    return size == 0 || (buffer[0] == 0 && std::memcmp(buffer, buffer + 1, size - 1) == 0);
}

bool ReadFully(int fd, uint8_t* buffer, size_t size, int64_t at)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, buffer, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

// Where the zeros that end the first end bytes begin, read backwards; end
// itself when they cannot be read.
std::optional<int64_t> StartOfZerosBefore(int fd, int64_t end, const std::function<bool()>& stopped)
{
    std::vector<uint8_t> buffer;
    int64_t piece = FirstTailPiece;
    for (int64_t position = end; position > 0;) {
        if (stopped())
            return std::nullopt;
        const int64_t size = std::min(piece, position);
        buffer.resize(static_cast<size_t>(size));
        if (!ReadFully(fd, buffer.data(), buffer.size(), position - size))
            return end;
        if (!AllZero(buffer.data(), buffer.size())) {
            size_t last = buffer.size();
            while (buffer[last - 1] == 0)
                --last;
            return position - size + static_cast<int64_t>(last);
        }
        position -= size;
        piece = std::min(piece * 2, LargestTailPiece);
    }
    return 0;
}

// The ends of the files whose zero tails were found, as the files were
// then: each opening of such a file (the add's, the task's, the job's) does
// not read its zeros again while it stays as it was. The latest last.
struct TKnownEnd {
    dev_t Device;
    ino_t Inode;
    off_t Size;
    timespec Modified;
    int64_t End;
};
constexpr size_t KnownEndsKept = 16;
std::mutex KnownEndsLock;
std::deque<TKnownEnd> KnownEnds;

bool IsEntryOf(const TKnownEnd& known, const struct stat& file)
{
    return known.Device == file.st_dev && known.Inode == file.st_ino;
}

std::optional<int64_t> KnownEnd(const struct stat& file)
{
    std::lock_guard lock(KnownEndsLock);
    for (const TKnownEnd& known : KnownEnds)
        if (IsEntryOf(known, file) && known.Size == file.st_size &&
            known.Modified.tv_sec == file.st_mtim.tv_sec &&
            known.Modified.tv_nsec == file.st_mtim.tv_nsec)
            return known.End;
    return std::nullopt;
}

void KeepEnd(const struct stat& file, int64_t end)
{
    std::lock_guard lock(KnownEndsLock);
    std::erase_if(KnownEnds, [&](const TKnownEnd& known) { return IsEntryOf(known, file); });
    if (KnownEnds.size() == KnownEndsKept)
        KnownEnds.pop_front();
    KnownEnds.push_back({file.st_dev, file.st_ino, file.st_size, file.st_mtim, end});
}

}  // namespace

int TReadAllowance::Allowed(int size)
{
    if (Limits.Bytes < 0)
        return size;
    if (Read >= Limits.Bytes) {
        Reached = true;
        return 0;
    }
    return static_cast<int>(std::min<int64_t>(size, Limits.Bytes - Read));
}

std::optional<int64_t> ContentEndOffset(int fd, const struct stat& file,
                                        const std::function<bool()>& stopped)
{
    if (const std::optional<int64_t> known = KnownEnd(file))
        return known;
    const int64_t size = file.st_size;
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    const int64_t dataEnd = EndOfLastData(fd, size);
    if (position >= 0)
        ::lseek(fd, position, SEEK_SET);
    const std::optional<int64_t> zeros = StartOfZerosBefore(fd, dataEnd, stopped);
    if (!zeros)
        return std::nullopt;
    if (size - *zeros < ZeroTailMinimum)
        return size;
    KeepEnd(file, *zeros);
    return *zeros;
}

int64_t Id3v2TagSize(const uint8_t (&head)[Id3v2HeaderSize])
{
    // "ID3", a version and revision that are not 0xFF, flags, and a size of
    // four bytes of seven bits each.
    if (head[0] != 'I' || head[1] != 'D' || head[2] != '3' || head[3] == 0xFF || head[4] == 0xFF)
        return 0;
    int64_t size = 0;
    for (int i = 6; i < Id3v2HeaderSize; ++i) {
        if (head[i] & 0x80)
            return 0;
        size = (size << 7) | head[i];
    }
    constexpr uint8_t FooterFlag = 0x10;
    return Id3v2HeaderSize + size + ((head[5] & FooterFlag) ? Id3v2HeaderSize : 0);
}
