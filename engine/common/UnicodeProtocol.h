#pragma once
// File names as FFmpeg is given them, and the I/O behind them.
//
// A local file reaches FFmpeg as "file:" and its absolute path. A name that
// the process locale's character set cannot hold reaches it as
// "unicode:utf8:" and the absolute path, and a "stream:" name refers to a
// registered TAVStream; FFmpeg cannot register protocols, so these two are
// served through an AVIOContext of ours, as every input is. Open and close
// every name that ToAVFileName gives with the functions below, and only
// "file" is on the protocol whitelist: no name can open the network.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/common/MediaOwners.h"
#include "engine/common/ReadLimits.h"
#include "engine/runtime/FFmpegApi.h"

// Protocol names that are handed on unchanged, each between ":".
inline constexpr std::string_view PassThroughProtocols =
    ":unicode:stream:gopher:http:pipe:rtp:tcp:udp:";
inline constexpr std::string_view UnicodeURLPrefix = "unicode:utf8:";
// The longest name FFmpeg is given, in bytes; longer names are refused.
inline constexpr size_t MaxAVFileNameLength = 2047;

// Only local files may be opened, also by a playlist or a reference inside a
// file: every input is opened with these options.
void RestrictToLocalFiles(AVDictionary** options);

// True unless the name begins with a pass-through protocol and ":"; then true
// when the name does not survive a round trip through the locale's charset.
bool NeedUnicodeProtocol(const std::string& fileName);
// "unicode:utf8:" followed by the name.
std::string UnicodeURL(const std::string& fileName);
// The name as FFmpeg is given it; nullopt when that would be longer than
// MaxAVFileNameLength bytes or the current folder is unknown (nothing is cut).
std::optional<std::string> ToAVFileName(const std::string& fileName);
// Longer than the prefix and beginning with "unicode:utf8:".
bool IsUnicodeURL(std::string_view name);
// Drops the text up to the first ":" and again up to the next ":".
std::string UnicodeURLToFileName(std::string_view url);
// The file name of a name FFmpeg was given.
std::string FromAVFileName(std::string_view name);

// Bytes behind a "stream:" name, supplied by the caller.
class TAVStream {
public:
    virtual ~TAVStream() = default;
    // Bytes read (0 at the end) or a negative AVERROR.
    virtual int Read(uint8_t* buffer, int size) = 0;
    // Bytes written or a negative AVERROR.
    virtual int Write(const uint8_t* buffer, int size) = 0;
    // whence SEEK_SET, SEEK_CUR or SEEK_END; the new position or a negative AVERROR.
    virtual int64_t Seek(int64_t offset, int whence) = 0;
    // Total size in bytes, or a negative AVERROR when unknown.
    virtual int64_t Size() = 0;
};

// "stream:<id>:<privateData>", the name under which a registered stream opens.
std::string StreamURL(const TAVStream& stream, const std::string& privateData);
// A stream opens by its name only while it is registered; the caller keeps it
// alive until it unregisters it and has closed what it opened.
// Registrations count: a stream registered twice opens until unregistered twice.
void RegisterAVStream(TAVStream& stream);
void UnregisterAVStream(TAVStream& stream);

// Keeps a stream registered while it lives.
class TAVStreamRegistration {
public:
    explicit TAVStreamRegistration(TAVStream& stream) : FStream(stream)
    {
        RegisterAVStream(FStream);
    }
    ~TAVStreamRegistration() { UnregisterAVStream(FStream); }
    TAVStreamRegistration(const TAVStreamRegistration&) = delete;
    TAVStreamRegistration& operator=(const TAVStreamRegistration&) = delete;

private:
    TAVStream& FStream;
};

// avformat_open_input for a name from ToAVFileName (with the "file"
// whitelist), under the rule of InputRule.h: a local name reads the one
// regular file it names and nothing else. *context may be null or a context
// from avformat_alloc_context; on failure it is freed and null, as
// avformat_open_input does. The interrupt callback, when given, lets a
// blocked demuxer give up, and ends every read of our I/O once it says so.
// The reads are limited by OpeningReadLimits until EndInputOpening; a local
// file is read to the end of its content (ReadLimits.h).
int OpenAVInput(AVFormatContext** context, const std::string& avName, const AVInputFormat* format,
                AVDictionary** options, const AVIOInterruptCB* interrupt = nullptr);

// Limits the reads of an input opened with OpenAVInput from here on,
// counting afresh; an end that a limit made is forgotten, so the next read
// reads on. Nothing for another input.
void LimitInputReads(AVFormatContext* context, TInputReadLimits limits);
// The input is opened and described: its reads go on without limit.
void EndInputOpening(AVFormatContext* context);
// Closes an input opened with OpenAVInput, and our I/O behind it.
void CloseAVInput(AVFormatContext** context);
using TAVInputCloser = TFreeByAddress<CloseAVInput>;

// avio_open2 for a name from ToAVFileName; flags are AVIO_FLAG_*.
int OpenAVOutput(AVIOContext** pb, const std::string& avName, int flags);
// Our I/O writing to fd, a descriptor of a new regular file, which it takes
// over (closed on failure too).
int BindAVOutputFile(AVIOContext** pb, int fd);
// Flushes and closes what OpenAVOutput or BindAVOutputFile opened; 0 or a
// negative AVERROR: a write that failed, at the last flush too, or the
// failure the system reports on closing the file.
int CloseAVOutput(AVIOContext** pb);
// A name from ToAVFileName that names a local file ("file:" or the unicode
// prefix).
bool IsLocalAVName(std::string_view avName);
