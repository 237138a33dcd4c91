#include "engine/common/UnicodeProtocol.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/common/DeclaredSamples.h"
#include "engine/common/InputRule.h"
#include "platform/TextCodec.h"

namespace {

bool IsPassThrough(std::string_view name)
{
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string key = ":" + std::string(name.substr(0, colon)) + ":";
    return PassThroughProtocols.find(key) != std::string_view::npos;
}

std::optional<std::string> AbsolutePath(const std::string& fileName)
{
    if (!fileName.empty() && fileName[0] == '/')
        return fileName;
    TMallocPtr<char> cwd(::getcwd(nullptr, 0));
    if (!cwd)
        return std::nullopt;
    std::string path = cwd.get();
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + fileName;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view FilePrefix = "file:";
constexpr std::string_view StreamPrefix = "stream:";

// A local file opened by its path. One only read is read to the end of its
// content (ReadLimits.h): where its zero tail begins (ContentEndOffset),
// which is its size for the library, or past it to the end of the samples
// its container declares (ReadDeclaredSamples), its size then told as it is.
class TLocalFile final : public TAVStream {
public:
    TLocalFile(int fd, bool readOnly, const AVIOInterruptCB& interrupt = {})
        : FFd(fd), FReadOnly(readOnly), FInterrupt(interrupt)
    {}
    ~TLocalFile() override { Close(); }

    // AVIO_FLAG_READ_WRITE and AVIO_FLAG_WRITE create or empty the file;
    // reading needs an existing regular file. The interrupt callback ends
    // the search for the end of a file read.
    static int Open(const std::string& path, int avioFlags, const AVIOInterruptCB& interrupt,
                    std::unique_ptr<TAVStream>& file)
    {
        if (!(avioFlags & AVIO_FLAG_WRITE))
            return OpenForReading(path, interrupt, file);
        const int mode = (avioFlags & AVIO_FLAG_READ_WRITE) == AVIO_FLAG_READ_WRITE
                             ? O_RDWR | O_CREAT | O_TRUNC
                             : O_WRONLY | O_CREAT | O_TRUNC;
        const int fd = ::open(path.c_str(), mode | O_CLOEXEC, 0666);
        if (fd < 0)
            return AVERROR(ENOENT);
        file = std::make_unique<TLocalFile>(fd, false);
        return 0;
    }

    // 0, or the error of the last write the system still held.
    int Close()
    {
        if (FFd < 0)
            return 0;
        const int result = ::close(FFd);
        FFd = -1;
        return result < 0 && errno != EINTR ? AVERROR(errno) : 0;
    }

    int Read(uint8_t* buffer, int size) override
    {
        if (FReadOnly) {
            if (const int err = LookAtEnd(); err < 0)
                return err;
            size = static_cast<int>(std::clamp<int64_t>(ReadEnd() - FPosition, 0, size));
            if (size == 0)
                return 0;
        }
        const ssize_t n = ::read(FFd, buffer, static_cast<size_t>(size));
        if (n < 0)
            return AVERROR(errno);
        FPosition += n;
        return static_cast<int>(n);
    }
    int Write(const uint8_t* buffer, int size) override
    {
        int done = 0;
        while (done < size) {
            const ssize_t n = ::write(FFd, buffer + done, static_cast<size_t>(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return AVERROR(n < 0 ? errno : EIO);
            done += static_cast<int>(n);
        }
        return done;
    }
    // SEEK_END of a file read counts from the size it is told to have.
    int64_t Seek(int64_t offset, int whence) override
    {
        if (FReadOnly && whence == SEEK_END) {
            if (const int err = LookAtEnd(); err < 0)
                return err;
            offset += ToldSize();
            whence = SEEK_SET;
        }
        const off_t pos = ::lseek(FFd, offset, whence);
        if (pos < 0)
            return AVERROR(errno);
        FPosition = pos;
        return pos;
    }
    // A demuxer may ask at every few bytes it reads: the end of a file read
    // is looked for again only once the reads have reached it.
    int64_t Size() override
    {
        if (FReadOnly) {
            const int err = LookAtEnd();
            return err < 0 ? err : ToldSize();
        }
        struct stat st {};
        if (::fstat(FFd, &st) < 0)
            return AVERROR(errno);
        return st.st_size;
    }

    // Whether zeros run to the end of a file read from where its content ends
    // (ZeroTailMinimum bytes or more), into tail; AVERROR_EXIT on a stop
    // while that is looked for.
    int FindZeroTail(bool& tail)
    {
        if (const int err = LookAtEnd(); err < 0)
            return err;
        tail = FEnd < FLookedAt.st_size;
        return 0;
    }
    // From here on the file's size is told as it is, while its reads still
    // end where its zero tail begins: an opening that learns what its
    // container declares.
    void TellWholeSize() { FDeclared = 0; }
    // From here on the file's size is told as it is, and its reads go on past
    // the start of its zero tail up to declared (bounded by the size), where
    // its container declares samples up to there; nothing where declared
    // lies before the tail.
    void ReadDeclaredSamples(int64_t declared)
    {
        if (declared > FEnd)
            FDeclared = declared;
    }

private:
    // Opening does not wait for a pipe's writer; what is not a regular file
    // is closed again at once.
    static int OpenForReading(const std::string& path, const AVIOInterruptCB& interrupt,
                              std::unique_ptr<TAVStream>& file)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return AVERROR(errno);
        auto opened = std::make_unique<TLocalFile>(fd, true, interrupt);
        if (const int err = CheckRegularFile(fd); err < 0)
            return err;
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
            return AVERROR(errno);
        file = std::move(opened);
        return 0;
    }

    // Knows where the content ends: looked for on the first read or question
    // of the size, and again once the reads have reached it and the file
    // has changed since (it may be growing, or its zeros being filled).
    int LookAtEnd()
    {
        if (FEnd >= 0 && FPosition < ReadEnd())
            return 0;
        struct stat st {};
        if (::fstat(FFd, &st) < 0)
            return AVERROR(errno);
        if (FEnd >= 0 && st.st_size == FLookedAt.st_size &&
            st.st_mtim.tv_sec == FLookedAt.st_mtim.tv_sec &&
            st.st_mtim.tv_nsec == FLookedAt.st_mtim.tv_nsec)
            return 0;
        const std::optional<int64_t> end = ContentEndOffset(FFd, st, [this] {
            return FInterrupt.callback && FInterrupt.callback(FInterrupt.opaque);
        });
        if (!end)
            return AVERROR_EXIT;
        FEnd = *end;
        FLookedAt = st;
        return 0;
    }

    // Where the reads of a file read end, once FEnd is known.
    int64_t ReadEnd() const
    {
        return FDeclared < 0 ? FEnd
                             : std::max(FEnd, std::min<int64_t>(FDeclared, FLookedAt.st_size));
    }
    int64_t ToldSize() const { return FDeclared < 0 ? FEnd : FLookedAt.st_size; }

    int FFd;
    const bool FReadOnly;
    const AVIOInterruptCB FInterrupt;
    int64_t FPosition = 0;     // where the next read starts
    int64_t FEnd = -1;         // where the zero tail of a file read begins, else its size;
                               // -1 before it is known
    int64_t FDeclared = -1;    // the end of the samples declared, or -1: none asked for
    struct stat FLookedAt {};  // the file when FEnd was found
};

// What an AVIOContext of ours reads from and writes to.
struct TIOBinding {
    TAVStream* Stream = nullptr;
    // A local file; registered streams stay the caller's.
    std::unique_ptr<TLocalFile> Owned;
    // The library asks it only in its own protocols: a demuxer that searches
    // a file byte by byte would read to the end after a stop.
    AVIOInterruptCB Interrupt{};
    // Set and read on the thread that reads the input.
    TReadAllowance Allowance;
    // Where this opening of a registered stream reads next, or -1 where the
    // stream cannot tell. A stream opened twice (an input read again to
    // measure it) is sought back to each opening's own place before a read.
    int64_t Position = -1;
};

// Puts the binding's stream where the binding last left it; false when the
// stream cannot go there.
bool ResumeAtOwnPlace(TIOBinding& binding)
{
    if (binding.Position < 0 || binding.Stream->Seek(0, SEEK_CUR) == binding.Position)
        return true;
    return binding.Stream->Seek(binding.Position, SEEK_SET) == binding.Position;
}

TIOBinding& BindingOf(AVIOContext* pb)
{
    return *static_cast<TIOBinding*>(pb->opaque);
}

int IORead(void* opaque, uint8_t* buffer, int size)
{
    auto* binding = static_cast<TIOBinding*>(opaque);
    const AVIOInterruptCB& interrupt = binding->Interrupt;
    if (interrupt.callback && interrupt.callback(interrupt.opaque))
        return AVERROR_EXIT;
    const int allowed = binding->Allowance.Allowed(size);
    if (allowed == 0)
        return AVERROR_EOF;
    if (!ResumeAtOwnPlace(*binding))
        return AVERROR(EIO);
    const int n = binding->Stream->Read(buffer, allowed);
    if (n > 0) {
        binding->Allowance.Count(n);
        if (binding->Position >= 0)
            binding->Position += n;
    }
    return n == 0 ? AVERROR_EOF : n;
}

int IOWrite(void* opaque, uint8_t* buffer, int size)
{
    return static_cast<TIOBinding*>(opaque)->Stream->Write(buffer, size);
}

int64_t IOSeek(void* opaque, int64_t offset, int whence)
{
    auto* binding = static_cast<TIOBinding*>(opaque);
    if (whence & AVSEEK_SIZE)
        return binding->Stream->Size();
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR && !ResumeAtOwnPlace(*binding))
        return AVERROR(EIO);
    const int64_t position = binding->Stream->Seek(offset, whence & ~AVSEEK_FORCE);
    if (binding->Position >= 0)
        binding->Position = position >= 0 ? position : -1;
    return position;
}

// Guards Streams and OurIO.
std::mutex RegistryLock;
// A stream registered twice stays registered until unregistered twice.
std::multiset<const TAVStream*> Streams;
std::set<const AVIOContext*> OurIO;

bool IsOurIO(const AVIOContext* pb)
{
    std::lock_guard lock(RegistryLock);
    return pb && OurIO.count(pb) != 0;
}

// The registered stream a "stream:<id>:..." name refers to, or null.
TAVStream* FindStream(std::string_view name)
{
    std::string_view rest = name.substr(StreamPrefix.size());
    rest = rest.substr(0, rest.find(':'));
    std::lock_guard lock(RegistryLock);
    for (const TAVStream* s : Streams)
        if (std::to_string(reinterpret_cast<uintptr_t>(s)) == rest)
            return const_cast<TAVStream*>(s);
    return nullptr;
}

bool NeedsOurIO(std::string_view avName)
{
    return IsUnicodeURL(avName) || StartsWith(avName, StreamPrefix);
}

// Inputs read through our I/O: local files by either name, and registered
// streams. Any other name is left to the library, whose whitelist refuses it.
bool ReadsThroughOurIO(std::string_view avName)
{
    return NeedsOurIO(avName) || StartsWith(avName, FilePrefix);
}

// The path of a local file's name.
std::string LocalPath(const std::string& avName)
{
    return IsUnicodeURL(avName) ? UnicodeURLToFileName(avName) : avName.substr(FilePrefix.size());
}

constexpr int IOBufferSize = 32768;

void FreeOurIO(AVIOContext** pb)
{
    {
        std::lock_guard lock(RegistryLock);
        OurIO.erase(*pb);
    }
    delete static_cast<TIOBinding*>((*pb)->opaque);
    ffapi::av_freep(&(*pb)->buffer);
    ffapi::avio_context_free(pb);
}

// An AVIOContext of ours over what the binding names.
int BindOurIO(AVIOContext** pb, std::unique_ptr<TIOBinding> binding, bool writable)
{
    auto* buffer = static_cast<unsigned char*>(ffapi::av_malloc(IOBufferSize));
    if (!buffer)
        return AVERROR(ENOMEM);
    *pb = ffapi::avio_alloc_context(buffer, IOBufferSize, writable ? 1 : 0, binding.get(), IORead,
                                    IOWrite, IOSeek);
    if (!*pb) {
        ffapi::av_free(buffer);
        return AVERROR(ENOMEM);
    }
    binding.release();
    std::lock_guard lock(RegistryLock);
    OurIO.insert(*pb);
    return 0;
}

// An AVIOContext over the local file or the registered stream of the name;
// its reads give AVERROR_EXIT once the interrupt callback, when given, says so.
int OpenOurIO(AVIOContext** pb, const std::string& avName, int avioFlags,
              const AVIOInterruptCB* interrupt = nullptr)
{
    auto binding = std::make_unique<TIOBinding>();
    if (interrupt)
        binding->Interrupt = *interrupt;
    if (!StartsWith(avName, StreamPrefix)) {
        std::unique_ptr<TAVStream> file;
        const int err = TLocalFile::Open(LocalPath(avName), avioFlags, binding->Interrupt, file);
        if (err < 0)
            return err;
        binding->Owned.reset(static_cast<TLocalFile*>(file.release()));
        binding->Stream = binding->Owned.get();
    } else {
        binding->Stream = FindStream(avName);
        if (!binding->Stream)
            return AVERROR(ENOENT);
        // The library takes a new input to start at byte 0; a stream that
        // cannot seek is read from where it stands.
        if (!(avioFlags & AVIO_FLAG_WRITE) && binding->Stream->Seek(0, SEEK_SET) == 0)
            binding->Position = 0;
    }
    return BindOurIO(pb, std::move(binding), (avioFlags & AVIO_FLAG_WRITE) != 0);
}

// The bytes of the ID3v2 tag the input begins with, as its header declares
// them and at most the input's size; 0 without one. The input is left at
// its start.
int64_t LeadingTagSize(AVIOContext* pb)
{
    uint8_t head[Id3v2HeaderSize] = {};
    const bool read = ffapi::avio_read(pb, head, Id3v2HeaderSize) == Id3v2HeaderSize;
    ffapi::avio_seek(pb, 0, SEEK_SET);
    const int64_t tag = read ? Id3v2TagSize(head) : 0;
    const int64_t size = tag > 0 ? ffapi::avio_size(pb) : -1;
    return size >= 0 ? std::min(tag, size) : tag;
}

// The reads of an opening: OpeningReadLimits, past a leading ID3v2 tag,
// which the library reads whole (a large cover, padding) before the
// demuxer starts.
void LimitOpeningReads(AVIOContext* pb)
{
    TReadAllowance& allowance = BindingOf(pb).Allowance;
    allowance = TReadAllowance{};
    const int64_t tag = LeadingTagSize(pb);
    allowance = TReadAllowance{{OpeningReadLimits.Bytes + tag}};
}

// avformat_open_input for *context read through pb, which it takes over
// (freed on failure, as the library frees the context).
int OpenOnOurIO(AVFormatContext** context, AVIOContext* pb, const std::string& avName,
                const AVInputFormat* format, AVDictionary** options)
{
    AVFormatContext* ctx = *context;
    ctx->pb = pb;
    ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    ctx->io_open = RefuseOtherFiles;
    const int result = ffapi::avformat_open_input(context, avName.c_str(), format, options);
    if (result < 0)
        FreeOurIO(&pb);  // the library frees the context but leaves custom I/O alone
    return result;
}

// A local file read through pb whose content ends in a zero tail is read
// past its start where the container declares samples there
// (DeclaredSamplesEnd): a second opening in the format, told the file's
// size while its reads still end where the zeros begin, reads what the
// header declares. AVERROR_EXIT on a stop while the tail is looked for.
int ExtendToDeclaredSamples(AVIOContext* pb, const std::string& avName, const AVInputFormat* format,
                            const AVDictionary* options, const AVIOInterruptCB* interrupt)
{
    TLocalFile* file = BindingOf(pb).Owned.get();
    if (!file)
        return 0;
    bool tail = false;
    if (const int err = file->FindZeroTail(tail); err < 0 || !tail)
        return err;
    AVIOContext* told = nullptr;
    if (OpenOurIO(&told, avName, AVIO_FLAG_READ, interrupt) < 0)
        return 0;
    BindingOf(told).Owned->TellWholeSize();
    LimitOpeningReads(told);
    AVFormatContext* raw = ffapi::avformat_alloc_context();
    if (!raw) {
        FreeOurIO(&told);
        return 0;
    }
    if (interrupt)
        raw->interrupt_callback = *interrupt;
    TAVDictionaryOwner given;
    ffapi::av_dict_copy(&given.Dict, options, 0);
    if (OpenOnOurIO(&raw, told, avName, format, &given.Dict) < 0)
        return 0;
    std::unique_ptr<AVFormatContext, TAVInputCloser> opened(raw);
    if (const std::optional<int64_t> declared = DeclaredSamplesEnd(*raw))
        file->ReadDeclaredSamples(*declared);
    return 0;
}

}  // namespace

void RestrictToLocalFiles(AVDictionary** options)
{
    ffapi::av_dict_set(options, "protocol_whitelist", "file", 0);
}

bool NeedUnicodeProtocol(const std::string& fileName)
{
    if (IsPassThrough(fileName))
        return false;
    return !RoundTripsThroughLocale(fileName);
}

std::string UnicodeURL(const std::string& fileName)
{
    return std::string(UnicodeURLPrefix) + fileName;
}

std::optional<std::string> ToAVFileName(const std::string& fileName)
{
    std::string result;
    if (IsPassThrough(fileName)) {
        result = fileName;
    } else {
        const std::optional<std::string> path = AbsolutePath(fileName);
        if (!path)
            return std::nullopt;
        // File names on disk are UTF-8 bytes, so both forms carry the name as
        // it is; the locale only decides which I/O opens it.
        result =
            NeedUnicodeProtocol(fileName) ? UnicodeURL(*path) : std::string(FilePrefix) + *path;
    }
    if (result.size() > MaxAVFileNameLength)
        return std::nullopt;
    return result;
}

bool IsUnicodeURL(std::string_view name)
{
    return name.size() > UnicodeURLPrefix.size() && StartsWith(name, UnicodeURLPrefix);
}

std::string UnicodeURLToFileName(std::string_view url)
{
    for (int part = 0; part < 2; ++part) {
        const size_t colon = url.find(':');
        if (colon != std::string_view::npos)
            url.remove_prefix(colon + 1);
    }
    return std::string(url);
}

std::string FromAVFileName(std::string_view name)
{
    if (IsUnicodeURL(name))
        return UnicodeURLToFileName(name);
    if (StartsWith(name, FilePrefix))
        return std::string(name.substr(FilePrefix.size()));
    return std::string(name);
}

std::string StreamURL(const TAVStream& stream, const std::string& privateData)
{
    return std::string(StreamPrefix) + std::to_string(reinterpret_cast<uintptr_t>(&stream)) + ":" +
           privateData;
}

void RegisterAVStream(TAVStream& stream)
{
    std::lock_guard lock(RegistryLock);
    Streams.insert(&stream);
}

void UnregisterAVStream(TAVStream& stream)
{
    std::lock_guard lock(RegistryLock);
    if (const auto it = Streams.find(&stream); it != Streams.end())
        Streams.erase(it);
}

int OpenAVInput(AVFormatContext** context, const std::string& avName, const AVInputFormat* format,
                AVDictionary** options, const AVIOInterruptCB* interrupt)
{
    TAVDictionaryOwner local;
    AVDictionary** opts = options ? options : &local.Dict;
    RestrictToLocalFiles(opts);
    if (!*context)
        *context = ffapi::avformat_alloc_context();
    if (!*context)
        return AVERROR(ENOMEM);
    AVFormatContext* ctx = *context;
    if (interrupt)
        ctx->interrupt_callback = *interrupt;
    if (!ReadsThroughOurIO(avName))
        return ffapi::avformat_open_input(context, avName.c_str(), format, opts);

    // The context's own options (probe sizes among them) count from here on.
    int err = ffapi::av_opt_set_dict(ctx, opts);
    AVIOContext* pb = nullptr;
    if (err >= 0)
        err = OpenOurIO(&pb, avName, AVIO_FLAG_READ, interrupt);
    if (err >= 0) {
        LimitOpeningReads(pb);
        err = ChooseInputFormat(pb, avName, ctx, &format, opts);
    }
    if (err >= 0)
        err = ExtendToDeclaredSamples(pb, avName, format, *opts, interrupt);
    if (err < 0) {
        if (pb)
            FreeOurIO(&pb);
        ffapi::avformat_free_context(ctx);
        *context = nullptr;
        return err;
    }
    return OpenOnOurIO(context, pb, avName, format, opts);
}

void LimitInputReads(AVFormatContext* context, TInputReadLimits limits)
{
    AVIOContext* pb = context ? context->pb : nullptr;
    if (!pb || !(context->flags & AVFMT_FLAG_CUSTOM_IO) || !IsOurIO(pb))
        return;
    TReadAllowance& allowance = BindingOf(pb).Allowance;
    if (allowance.Reached && pb->error == 0)
        pb->eof_reached = 0;
    allowance = TReadAllowance{limits};
}

void EndInputOpening(AVFormatContext* context)
{
    LimitInputReads(context, {});
}

void CloseAVInput(AVFormatContext** context)
{
    if (!context || !*context)
        return;
    AVIOContext* pb = (*context)->pb;
    const bool ours = ((*context)->flags & AVFMT_FLAG_CUSTOM_IO) && IsOurIO(pb);
    ffapi::avformat_close_input(context);
    if (ours)
        FreeOurIO(&pb);
}

int OpenAVOutput(AVIOContext** pb, const std::string& avName, int flags)
{
    if (NeedsOurIO(avName))
        return OpenOurIO(pb, avName, flags);
    TAVDictionaryOwner options;
    RestrictToLocalFiles(&options.Dict);
    return ffapi::avio_open2(pb, avName.c_str(), flags, nullptr, &options.Dict);
}

int BindAVOutputFile(AVIOContext** pb, int fd)
{
    auto binding = std::make_unique<TIOBinding>();
    binding->Owned = std::make_unique<TLocalFile>(fd, false);
    binding->Stream = binding->Owned.get();
    return BindOurIO(pb, std::move(binding), true);
}

int CloseAVOutput(AVIOContext** pb)
{
    if (!pb || !*pb)
        return 0;
    if (!IsOurIO(*pb))
        return ffapi::avio_closep(pb);
    ffapi::avio_flush(*pb);
    int error = (*pb)->error;
    if (TLocalFile* file = BindingOf(*pb).Owned.get())
        if (const int closed = file->Close(); error >= 0)
            error = closed;
    FreeOurIO(pb);
    return error;
}

bool IsLocalAVName(std::string_view avName)
{
    return IsUnicodeURL(avName) || StartsWith(avName, FilePrefix);
}
