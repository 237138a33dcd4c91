#pragma once
// The files this process has open: an output has no name until its task
// ends, so its growth shows only here.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

// The size of the largest regular file in AFolder that this process has
// open, whether it has a name there yet or not.
inline uintmax_t LargestOpenFileIn(const std::string& AFolder)
{
    namespace fs = std::filesystem;
    uintmax_t largest = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        const fs::path opened = fs::read_symlink(it->path(), linkError);
        struct stat st {};
        if (!linkError && opened.parent_path() == AFolder && ::stat(it->path().c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            largest = std::max(largest, static_cast<uintmax_t>(st.st_size));
    }
    return largest;
}
