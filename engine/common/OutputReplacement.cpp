#include "engine/common/OutputReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "engine/common/ErrorCodes.h"
#include "engine/common/HiddenTemporaries.h"
#include "engine/common/UnicodeProtocol.h"
#include "platform/Paths.h"

namespace {

std::atomic<bool> HiddenNamesOnly{false};

// The file a name leads to: a link's target when it resolves, else the name.
std::string TargetOf(const std::string& fileName)
{
    struct stat st {};
    if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return fileName;
    const TMallocPtr<char> resolved(::realpath(fileName.c_str(), nullptr));
    return resolved ? std::string(resolved.get()) : fileName;
}

// The name under which the file of a descriptor opens, and links, again.
std::string DescriptorName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// A new file for writing in folder, without a name; -1 with errno
// EOPNOTSUPP when the file system (or a missing /proc) does not allow one.
int CreateUnnamed(const std::string& folder)
{
    if (HiddenNamesOnly || ::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // A kernel without unnamed files takes the flag for a folder's.
    if (fd < 0 && (errno == EISDIR || errno == EINVAL))
        errno = EOPNOTSUPP;
    return fd;
}

// A new locked file for writing beside target: without a name, else under
// a hidden one (then in hidden). The descriptor or a negative AVERROR.
int CreateNewFile(const std::string& target, std::string& hidden)
{
    const int fd = CreateUnnamed(FolderToOpen(target));
    if (fd >= 0) {
        // Locked as a hidden name's file is, for the moment it gets one.
        ::flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }
    if (errno != EOPNOTSUPP)
        return AVERROR(errno);
    return CreateHiddenTemporary(target, hidden);
}

// Gives the new file the target's name; over a file that has it only when
// replace. 0 also when a file has the name and stays; else the error.
int Place(const TOutputReplacement& replacement, bool replace, bool& placed)
{
    const char* target = replacement.Target.c_str();
    if (!replacement.Temporary.empty()) {
        const char* hidden = replacement.Temporary.c_str();
        if (!replace) {
            if (::renameat2(AT_FDCWD, hidden, AT_FDCWD, target, RENAME_NOREPLACE) == 0) {
                placed = true;
                return 0;
            }
            if (errno == EEXIST)
                return 0;
            if (errno != EINVAL && errno != ENOSYS)
                return AVERROR(errno);
            // A file system without the rename that never replaces.
            struct stat st {};
            if (::lstat(target, &st) == 0)
                return 0;
        }
        if (std::rename(hidden, target) != 0)
            return AVERROR(errno);
        placed = true;
        return 0;
    }
    const std::string self = DescriptorName(replacement.Held->Fd());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target, AT_SYMLINK_FOLLOW) == 0) {
        placed = true;
        return 0;
    }
    if (errno != EEXIST)
        return AVERROR(errno);
    if (!replace)
        return 0;
    // A name of its own first: the rename over the earlier file is atomic.
    std::string hidden;
    if (const int err = LinkHiddenTemporary(self, replacement.Target, hidden); err < 0)
        return err;
    const int err = std::rename(hidden.c_str(), target) == 0 ? 0 : AVERROR(errno);
    if (err < 0)
        ::unlink(hidden.c_str());
    placed = err == 0;
    ReleaseHiddenTemporary(hidden);
    return err;
}

// The new file's hidden name still leads to it: it was neither removed nor
// replaced, and its folder is still there.
int CheckHiddenName(const TOutputReplacement& replacement, const struct stat& file)
{
    struct stat named {};
    if (::stat(replacement.Temporary.c_str(), &named) != 0)
        return AVERROR(errno);
    return named.st_dev == file.st_dev && named.st_ino == file.st_ino ? 0 : AVERROR(ENOENT);
}

}  // namespace

std::string TOutputReplacement::OpenName() const
{
    if (!Temporary.empty() || !Held)
        return Temporary;
    return DescriptorName(Held->Fd());
}

int CheckOutputKind(const std::string& fileName)
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return AVERROR_NOT_REGULAR_FILE;
    return 0;
}

int CheckOutputName(const std::string& fileName)
{
    return ExtractFileName(fileName).size() > LongestNameIn(ExtractFilePath(fileName))
               ? AVERROR(ENAMETOOLONG)
               : 0;
}

int OpenOutputReplacement(const std::string& fileName, AVIOContext** pb,
                          TOutputReplacement& replacement)
{
    if (const int err = CheckOutputKind(fileName); err < 0)
        return err;
    if (const int err = CheckOutputName(fileName); err < 0)
        return err;
    replacement = TOutputReplacement{TargetOf(fileName), {}, {}};
    struct stat old {};
    const bool exists = ::stat(replacement.Target.c_str(), &old) == 0;
    // A file that may not be written is not replaced either.
    if (exists && ::access(replacement.Target.c_str(), W_OK) != 0)
        return AVERROR(errno);
    const int fd = CreateNewFile(replacement.Target, replacement.Temporary);
    if (fd < 0)
        return fd;
    // The new file keeps the permissions of the one it replaces.
    if (exists)
        ::fchmod(fd, old.st_mode & 07777);
    // The writer has the same open file, so the lock stays while either is open.
    replacement.Held = std::make_shared<const TFileDescriptor>(fd);
    const int writer = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (writer < 0) {
        const int err = AVERROR(errno);
        FinishOutputReplacement(replacement, TOutputEnd::oeFailed);
        return err;
    }
    if (const int err = BindAVOutputFile(pb, writer); err < 0) {
        FinishOutputReplacement(replacement, TOutputEnd::oeFailed);
        return err;
    }
    return 0;
}

int FinishOutputReplacement(TOutputReplacement& replacement, TOutputEnd end)
{
    if (!replacement.Held)
        return 0;
    struct stat file {};
    const bool known = ::fstat(replacement.Held->Fd(), &file) == 0;
    const bool written = known && file.st_size > 0;
    int err = 0;
    bool placed = false;
    if (written && end != TOutputEnd::oeFailed) {
        if (!replacement.Temporary.empty())
            err = CheckHiddenName(replacement, file);
        if (err == 0)
            err = Place(replacement, end == TOutputEnd::oeFinished, placed);
    }
    if (!replacement.Temporary.empty()) {
        if (!placed && known && CheckHiddenName(replacement, file) == 0)
            ::unlink(replacement.Temporary.c_str());
        ReleaseHiddenTemporary(replacement.Temporary);
    }
    replacement.Held.reset();
    RemoveStaleTemporaries(replacement.Target);
    return err;
}

void UseHiddenNamesOnly(bool only)
{
    HiddenNamesOnly = only;
}
