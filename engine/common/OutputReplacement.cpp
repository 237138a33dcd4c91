#include "engine/common/OutputReplacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "engine/common/FFUtils.h"
#include "engine/common/MediaOwners.h"
#include "engine/common/UnicodeProtocol.h"

namespace {

// The file a name leads to: a link's target when it resolves, else the name.
std::string TargetOf(const std::string& fileName)
{
    struct stat st {};
    if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return fileName;
    const TMallocPtr<char> resolved(::realpath(fileName.c_str(), nullptr));
    return resolved ? std::string(resolved.get()) : fileName;
}

// At most this many bytes of the target's name go into the temporary name,
// which then stays within the 255 bytes a name may have.
constexpr size_t KeptNameBytes = 200;

// "<folder>/.<name>.<6 random letters>.part" beside the target.
std::string TemporaryNameBeside(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = target.substr(folder.size());
    if (name.size() > KeptNameBytes) {
        size_t cut = KeptNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a UTF-8 sequence
        name.resize(cut);
    }
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof Letters - 2);
    std::string mark(6, ' ');
    for (char& c : mark)
        c = Letters[pick(random)];
    return folder + "." + name + "." + mark + ".part";
}

}  // namespace

int CheckOutputKind(const std::string& fileName)
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return AVERROR_NOT_REGULAR_FILE;
    return 0;
}

int OpenOutputReplacement(const std::string& fileName, AVIOContext** pb,
                          TOutputReplacement& replacement)
{
    if (const int err = CheckOutputKind(fileName); err < 0)
        return err;
    replacement.Target = TargetOf(fileName);
    struct stat old {};
    const bool exists = ::stat(replacement.Target.c_str(), &old) == 0;
    // A file that may not be written is not replaced either.
    if (exists && ::access(replacement.Target.c_str(), W_OK) != 0)
        return AVERROR(errno);
    int err = AVERROR(EEXIST);
    for (int attempt = 0; attempt < 100 && err == AVERROR(EEXIST); ++attempt) {
        replacement.Temporary = TemporaryNameBeside(replacement.Target);
        err = CreateAVOutputFile(pb, replacement.Temporary);
    }
    if (err < 0) {
        replacement.Temporary.clear();
        return err;
    }
    // The new file keeps the permissions of the one it replaces.
    if (exists)
        ::chmod(replacement.Temporary.c_str(), old.st_mode & 07777);
    return 0;
}

int FinishOutputReplacement(const TOutputReplacement& replacement, bool keep)
{
    if (replacement.Temporary.empty())
        return 0;
    struct stat st {};
    const bool written = ::stat(replacement.Temporary.c_str(), &st) == 0 && st.st_size > 0;
    if (keep && written &&
        std::rename(replacement.Temporary.c_str(), replacement.Target.c_str()) == 0)
        return 0;
    const int err = keep && written ? AVERROR(errno) : 0;
    ::unlink(replacement.Temporary.c_str());
    return err;
}
