#pragma once
// Which file a name leads to, worked out once so that one name can be
// compared with many (SameFile compares two).

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

class TFileIdentity {
public:
    explicit TFileIdentity(const std::string& fileName);

    // Both names lead to one file: the same file on disk when both exist
    // (also through links), else the same absolute path once links in it are
    // resolved. A file that exists and one that does not are never the same;
    // an empty name matches nothing.
    bool SameAs(const TFileIdentity& other) const;
    // The same for a name not looked at yet; a file that does not exist is
    // told from most names by their last part alone, without asking the disk.
    bool SameAs(const std::string& otherName) const;

private:
    // The absolute path with links resolved, made on first use; null when it
    // cannot be made.
    const std::filesystem::path* Canonical() const;

    std::string FName;
    bool FExists = false;
    dev_t FDevice = 0;
    ino_t FInode = 0;
    // The last part of the name: a file that does not exist keeps it in its
    // resolved path, so two that differ in it are different files (empty for
    // a name ending in "/", "." or "..").
    std::string FLeaf;
    mutable bool FResolved = false;
    mutable std::optional<std::filesystem::path> FCanonical;
};
