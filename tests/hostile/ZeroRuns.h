// Files that hold a long run of zeros: inside the file (an AVI's JUNK chunk
// before its movi list, the hole a download leaves where a piece arrived
// late) or at its end (an unfinished download). The zeros are a hole of the
// file system (sparse) or written out; a file is removed with its holder.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/fixtures/Clips.h"

enum class TZeros { Sparse, Written };

inline const char* ZerosName(TZeros AHow)
{
    return AHow == TZeros::Sparse ? "sparse" : "written";
}

// A file made for a test, removed when its holder ends.
struct TZeroFile {
    std::string Path;
    int64_t HeadSize = 0;  // the bytes before the zeros

    TZeroFile(std::string APath, int64_t AHeadSize) : Path(std::move(APath)), HeadSize(AHeadSize) {}
    TZeroFile(TZeroFile&& AOther) noexcept
        : Path(std::exchange(AOther.Path, {})), HeadSize(AOther.HeadSize)
    {}
    TZeroFile& operator=(TZeroFile&&) = delete;
    ~TZeroFile()
    {
        if (!Path.empty())
            std::filesystem::remove(Path);
    }
};

inline std::string FileBytes(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        throw std::runtime_error("cannot read " + APath);
    return bytes;
}

inline std::string HomePath(const std::string& AName)
{
    return std::string(std::getenv("HOME")) + "/" + AName;
}

// Writes the pieces to APath one after the other; a piece without bytes
// stands for that many zeros, made as AHow says.
struct TPiece {
    std::string_view Bytes;
    int64_t Zeros = 0;
};
inline void WritePieces(const std::string& APath, const std::vector<TPiece>& APieces, TZeros AHow)
{
    const int fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "open " + APath);
    auto writeAll = [&](const char* AData, size_t ASize) {
        while (ASize > 0) {
            const ssize_t n = ::write(fd, AData, ASize);
            if (n <= 0)
                throw std::system_error(errno, std::generic_category(), "write " + APath);
            AData += n;
            ASize -= static_cast<size_t>(n);
        }
    };
    static const std::vector<char> zeros(size_t(1) << 20, 0);
    for (const TPiece& piece : APieces) {
        writeAll(piece.Bytes.data(), piece.Bytes.size());
        if (AHow == TZeros::Sparse) {
            if (::lseek(fd, piece.Zeros, SEEK_CUR) < 0)
                throw std::system_error(errno, std::generic_category(), "seek " + APath);
            continue;
        }
        for (int64_t left = piece.Zeros; left > 0; left -= static_cast<int64_t>(zeros.size()))
            writeAll(zeros.data(), static_cast<size_t>(std::min<int64_t>(left, zeros.size())));
    }
    // A hole at the end takes its size from the length of the file.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(fd, end) != 0 || ::close(fd) != 0)
        throw std::system_error(errno, std::generic_category(), "end " + APath);
}

// The file at ASource with AZeros zeros put in after the first AShare of
// its bytes, under AName in the test's HOME.
inline TZeroFile ZerosInside(const std::string& ASource, double AShare, int64_t AZeros,
                             const std::string& AName, TZeros AHow)
{
    const std::string bytes = FileBytes(ASource);
    const std::string_view all(bytes);
    const auto middle = static_cast<size_t>(static_cast<double>(bytes.size()) * AShare);
    TZeroFile file(HomePath(AName), static_cast<int64_t>(middle));
    WritePieces(file.Path, {{all.substr(0, middle), AZeros}, {all.substr(middle), 0}}, AHow);
    return file;
}

inline void PutLittleEndian32(std::string& ABytes, size_t AAt, uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        ABytes[AAt + i] = static_cast<char>((AValue >> (8 * i)) & 0xFF);
}

// The AVI at ASource with a JUNK chunk of AZeros zeros right before its
// movi list, its RIFF size grown to match (its index stays as it was:
// offsets from the movi list).
inline TZeroFile AviWithZeroJunk(const std::string& ASource, uint32_t AZeros,
                                 const std::string& AName, TZeros AHow)
{
    std::string bytes = FileBytes(ASource);
    const size_t movi = bytes.find("movi");
    if (!bytes.starts_with("RIFF") || movi == std::string::npos || movi < 8)
        throw std::runtime_error(ASource + " has no movi list");
    const size_t list = movi - 8;
    uint32_t riffSize = 0;
    for (int i = 3; i >= 0; --i)
        riffSize = (riffSize << 8) | static_cast<uint8_t>(bytes[4 + i]);
    PutLittleEndian32(bytes, 4, riffSize + 8 + AZeros);
    std::string junk = "JUNK....";
    PutLittleEndian32(junk, 4, AZeros);
    const std::string head = bytes.substr(0, list) + junk;
    const std::string_view all(bytes);
    TZeroFile file(HomePath(AName), static_cast<int64_t>(head.size()));
    WritePieces(file.Path, {{head, AZeros}, {all.substr(list), 0}}, AHow);
    return file;
}

// The file at ASource followed by AZeros zeros, as a download whose end has
// not arrived.
inline TZeroFile ZeroTailed(const std::string& ASource, int64_t AZeros, const std::string& AName,
                            TZeros AHow)
{
    const std::string bytes = FileBytes(ASource);
    TZeroFile file(HomePath(AName), static_cast<int64_t>(bytes.size()));
    WritePieces(file.Path, {{bytes, AZeros}}, AHow);
    return file;
}

// Files whose demuxers search a long run of zeros inside them byte by byte,
// made from generated clips: an AVI with a zeroed JUNK chunk before its
// movi list, whose size the library takes for a damaged header, and a
// Matroska file with a hole in its middle.
struct TSearchedZeros {
    const char* Clip;
    const char* Name;
    bool Junk;  // else a hole in the middle
};
inline constexpr TSearchedZeros SearchedZerosCases[] = {
    {"mpeg4_mp2.avi", "junk.avi", true},
    {"late_audio.mkv", "hole.mkv", false},
};
inline TZeroFile SearchedZerosFile(const TSearchedZeros& ACase, uint32_t AZeros, TZeros AHow)
{
    return ACase.Junk ? AviWithZeroJunk(ClipPath(ACase.Clip), AZeros, ACase.Name, AHow)
                      : ZerosInside(ClipPath(ACase.Clip), 0.5, AZeros, ACase.Name, AHow);
}

// The file changes as a download that goes on does: its time of change
// moves on, so what was learnt of its zeros is learnt again.
inline void TouchFile(const std::string& APath)
{
    const auto changed = std::filesystem::last_write_time(APath);
    std::filesystem::last_write_time(APath, changed + std::chrono::seconds(1));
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

// Bytes this process read during ACall.
template <class TCall>
int64_t BytesReadDuring(TCall&& ACall)
{
    const int64_t before = BytesReadByProcess();
    ACall();
    return BytesReadByProcess() - before;
}
