#include "engine/common/HiddenTemporaries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string_view>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"
#include "platform/Paths.h"

namespace {

constexpr std::string_view MarkLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t MarkLength = 6;
constexpr std::string_view Suffix = ".part";
// At most this many bytes of the target's name go into a hidden name.
constexpr size_t KeptNameBytes = 200;

struct TSplitPath {
    std::string Folder;  // with its closing "/"; empty for the current folder
    std::string Name;
};

TSplitPath Split(const std::string& path)
{
    return {ExtractFilePath(path), ExtractFileName(path)};
}

// The part of the target's name that its hidden names keep: all of it,
// unless they would be longer than its folder takes.
std::string KeptName(const TSplitPath& target)
{
    const size_t added = 2 + MarkLength + Suffix.size();  // two dots, the mark, the suffix
    const size_t longest = LongestNameIn(target.Folder);
    const size_t room = longest > added ? longest - added : 1;
    size_t cut = std::min({target.Name.size(), KeptNameBytes, room});
    while (cut > 0 && cut < target.Name.size() &&
           (static_cast<unsigned char>(target.Name[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a UTF-8 sequence
    return target.Name.substr(0, cut);
}

std::string HiddenName(const TSplitPath& target, const std::string& kept)
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, MarkLetters.size() - 1);
    std::string mark(MarkLength, ' ');
    for (char& c : mark)
        c = MarkLetters[pick(random)];
    return target.Folder + "." + kept + "." + mark + std::string(Suffix);
}

bool IsHiddenNameOf(std::string_view entry, const std::string& kept)
{
    const size_t head = 1 + kept.size() + 1;
    if (entry.size() != head + MarkLength + Suffix.size() || entry[0] != '.' ||
        entry.substr(1, kept.size()) != kept || entry[head - 1] != '.' ||
        entry.substr(head + MarkLength) != Suffix)
        return false;
    const std::string_view mark = entry.substr(head, MarkLength);
    return std::all_of(mark.begin(), mark.end(),
                       [](char c) { return MarkLetters.find(c) != std::string_view::npos; });
}

// Guards Written: the hidden names this process writes.
std::mutex WrittenLock;
std::set<std::string> Written;

bool WrittenHere(const std::string& name)
{
    std::lock_guard lock(WrittenLock);
    return Written.count(name) != 0;
}

// The name still leads to the file of the descriptor.
bool NamesFile(const std::string& name, int fd)
{
    struct stat byName {};
    struct stat open {};
    return ::stat(name.c_str(), &byName) == 0 && ::fstat(fd, &open) == 0 &&
           byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

// Fresh hidden names beside target, each tried with make (0, AVERROR(EEXIST)
// when taken, or another error), until one is made; noted as written here.
template <class TMake>
int WithFreshName(const std::string& target, std::string& name, TMake make)
{
    const TSplitPath split = Split(target);
    const std::string kept = KeptName(split);
    int err = AVERROR(EEXIST);
    for (int attempt = 0; attempt < 100 && err == AVERROR(EEXIST); ++attempt) {
        name = HiddenName(split, kept);
        err = make(name);
    }
    if (err < 0) {
        name.clear();
        return err;
    }
    std::lock_guard lock(WrittenLock);
    Written.insert(name);
    return err;
}

}  // namespace

size_t LongestNameIn(const std::string& folder)
{
    const long longest = ::pathconf(FolderToOpen(folder).c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : 255;
}

int CreateHiddenTemporary(const std::string& target, std::string& name)
{
    int created = -1;
    const int err = WithFreshName(target, name, [&created](const std::string& candidate) {
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            return AVERROR(errno);
        // A clean-up of another task may hold the new file for a moment, and
        // remove it: then the name goes on to the next. A file system
        // without locks leaves the file unlocked, and other processes'
        // clean-ups, which cannot lock it either, leave it alone.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || !NamesFile(candidate, fd)) {
            ::close(fd);
            return AVERROR(EEXIST);
        }
        created = fd;
        return 0;
    });
    return err < 0 ? err : created;
}

int LinkHiddenTemporary(const std::string& path, const std::string& target, std::string& name)
{
    return WithFreshName(target, name, [&path](const std::string& candidate) {
        return ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0
                   ? 0
                   : AVERROR(errno);
    });
}

void ReleaseHiddenTemporary(const std::string& name)
{
    std::lock_guard lock(WrittenLock);
    Written.erase(name);
}

void RemoveStaleTemporaries(const std::string& target)
{
    const TSplitPath split = Split(target);
    const std::string kept = KeptName(split);
    std::error_code ec;
    namespace fs = std::filesystem;
    for (fs::directory_iterator it(FolderToOpen(split.Folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!IsHiddenNameOf(entry, kept))
            continue;
        const std::string name = split.Folder + entry;
        if (WrittenHere(name))
            continue;
        const TFileDescriptor file(
            ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Held until the name is gone, so its writer cannot take it meanwhile.
        if (::flock(file.Fd(), LOCK_EX | LOCK_NB) == 0 && NamesFile(name, file.Fd()))
            ::unlink(name.c_str());
    }
}
