#pragma once
// How far the inputs read through our I/O (UnicodeProtocol.h) go.
//
// The rule, whole:
// 1. Zeros are bytes of a file like any other: no run of them ends a
//    reading, however long, where the file goes on after it (a JUNK chunk or
//    padding, digital silence, the hole a download leaves where a piece came
//    late).
// 2. A local file's content ends where zeros begin that run to its end and
//    are ZeroTailMinimum bytes or more: the part of an unfinished download
//    that has not arrived, a hole as a download manager preallocates it or
//    written out. Its input ends there, and its size is taken to be that
//    end, so a demuxer or parser that searches zeros for its next header
//    byte by byte never meets them; a compressed packet of zeros is no
//    content either, so where the container's index points into the zeros
//    (an MP4 whose sample table was written first) its head is read.
// 3. The exception: zeros that are samples the container declares. Where
//    every stream of the file holds PCM samples (WAV, RF64, Wave64, AIFF,
//    AU, CAF, PCM tracks of MOV, MP4 and Matroska: DeclaredSamples.h), the
//    zeros are silence, and the content goes on to where the declared
//    samples end, at most to the end of the file; its size is then its own.
//    A complete file converts whole, however long its silent ending; a
//    preallocated download of such a file, whose header declares the part
//    that has not arrived, reads as what it declares, silence. Zeros beyond
//    the declared samples still end the file. The opening learns what is
//    declared from a second opening of the file in its format, told the
//    file's size while its reads still end where the zeros begin.
//
// The file system says where a hole at the end begins (lseek with SEEK_DATA
// and SEEK_HOLE); written zeros are read once, backwards from the end, when
// the file is first read or its size asked, and again once the file has
// changed: the openings that follow (the task's, its job's, the duration
// reading's) know where they begin.
//
// A stop ends every read at once, whatever the file holds: each read of our
// I/O, and each piece that looking for the end reads, asks the input's
// interrupt callback first, and the library's own waits ask it too
// (OpenAVInput sets it on the input).
//
// While an input is opened and described, its reads take at most
// OpeningReadLimits.Bytes in all, past the ID3v2 tag the file may begin
// with: such a tag (a large cover, padding) is passed over by the size it
// declares, at most the file's.

#include <cstdint>
#include <functional>
#include <optional>
#include <sys/stat.h>

// How much the reads of an input may take; past a limit a read ends as at
// the end of the file.
struct TInputReadLimits {
    int64_t Bytes = -1;  // bytes read in all; negative: no limit
};
// While an input is opened and described (its header, its stream
// information), and while the prober seeks: a real file's opening reads a
// few MiB, and a demuxer that searches a damaged file gives up here.
inline constexpr TInputReadLimits OpeningReadLimits{int64_t(64) << 20};

// The reads an input may still make under its limits.
struct TReadAllowance {
    TInputReadLimits Limits;
    int64_t Read = 0;  // bytes since the limits were set
    bool Reached = false;

    // How many of size bytes the next read may take; 0 once a limit is reached.
    int Allowed(int size);
    void Count(int bytes) { Read += bytes; }
};

// Zeros at the end of a file shorter than this belong to it (a black
// picture of uncompressed 4K video) and are read; a search through so few
// takes moments.
inline constexpr int64_t ZeroTailMinimum = int64_t(32) << 20;

// Where the content of the regular file open at fd, as fstat describes it
// in file, ends by the zeros alone (rule 2; the opening applies rule 3):
// where the zeros that end it begin when they are ZeroTailMinimum bytes or
// more, else its size. Written zeros are read in
// pieces, once while the file stays as it was (same size and time of
// change), whoever opens it; stopped is asked before each piece, and
// nullopt is the answer once it says true. The descriptor's position is
// left where it was.
std::optional<int64_t> ContentEndOffset(int fd, const struct stat& file,
                                        const std::function<bool()>& stopped);

// The ID3v2 tag at the start of a file: its header's size, and the bytes of
// the whole tag whose header is head, as it declares them (a footer
// included), or 0 when head begins none.
inline constexpr int Id3v2HeaderSize = 10;
int64_t Id3v2TagSize(const uint8_t (&head)[Id3v2HeaderSize]);
