/*
 * Works out once which file a name leads to, so one name can be checked against many. The
 * constructor stats the name a single time, keeping the device and inode when it exists, along
 * with its plain last part. The resolved absolute path is made only when first needed and is then
 * cached in mutable fields. SameAs compares by device and inode when both files exist; otherwise
 * it compares by last part and then by resolved path.
 */
#include "engine/common/FileIdentity.h"

#include <sys/stat.h>

#include <string_view>
#include <system_error>

#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// The last part of a name when it is a plain file name, else empty: then it
// is also the last part of the name made lexically normal.
std::string PlainLeaf(std::string_view fileName)
{
    std::string leaf = ExtractFileName(fileName);
    return leaf == "." || leaf == ".." ? std::string() : leaf;
}

}  // namespace

TFileIdentity::TFileIdentity(const std::string& fileName) : FName(fileName)
{
    struct stat info {};
    if (!FName.empty() && ::stat(FName.c_str(), &info) == 0) {
        FExists = true;
        FDevice = info.st_dev;
        FInode = info.st_ino;
    }
    FLeaf = PlainLeaf(FName);
}

const fs::path* TFileIdentity::Canonical() const
{
    if (!FResolved) {
        // Set before the attempt, so a failed resolution is not tried again and later calls also
        // return null.
        FResolved = true;
        std::error_code ec;
        fs::path path = fs::weakly_canonical(fs::absolute(FName, ec), ec);
        if (!ec)
            FCanonical = std::move(path);
    }
    return FCanonical ? &*FCanonical : nullptr;
}

bool TFileIdentity::SameAs(const std::string& otherName) const
{
    // The stat of otherName is skipped here because a different last part makes the full
    // comparison false anyway: an existing other fails the existence test, and a missing one fails
    // the last-part test.
    if (!FExists && !FLeaf.empty()) {
        const std::string leaf = PlainLeaf(otherName);
        if (!leaf.empty() && leaf != FLeaf)
            return false;
    }
    return SameAs(TFileIdentity(otherName));
}

bool TFileIdentity::SameAs(const TFileIdentity& other) const
{
    if (FName.empty() || other.FName.empty() || FExists != other.FExists)
        return false;
    if (FExists)
        return FDevice == other.FDevice && FInode == other.FInode;
    if (!FLeaf.empty() && !other.FLeaf.empty() && FLeaf != other.FLeaf)
        return false;
    const fs::path* mine = Canonical();
    const fs::path* theirs = other.Canonical();
    return mine && theirs && *mine == *theirs;
}
