/*
 * Makes folders only the effective user can enter. PrivateFolder creates a path, checks it, and
 * narrows its mode, and both roots go through it. NewPrivateFolder makes a unique folder below
 * such a root.
 */
#include "engine/common/PrivateFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Format.h"

std::string PrivateFolder(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code ec;
    // Creation errors are ignored, since the lstat check below decides.
    std::filesystem::create_directories(path, ec);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link at the path fails S_ISDIR and is refused.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return {};
    // Group and other bits are dropped, so 0755 becomes 0700.
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), S_IRWXU) != 0)
        return {};
    return path;
}

std::string NewPrivateFolder(const std::string& root, const std::string& prefix)
{
    if (PrivateFolder(root).empty())
        return {};
    const std::string pattern = root + "/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 0700, and never an existing one.
    if (!mkdtemp(name.data()))
        return {};
    return name.data();
}

std::string PassLogRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    return PrivateFolder(Format("%s/morvik-passlog-%u", tmp && *tmp ? tmp : "/tmp",
                                static_cast<unsigned>(geteuid())));
}

std::string StatisticsRoot()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return PrivateFolder(std::string(state) + "/Morvik/vstats");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return PrivateFolder(std::string(home) + "/.local/state/Morvik/vstats");
    return {};
}
