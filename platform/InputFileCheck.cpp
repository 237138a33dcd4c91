/*
 * Classifies a path without opening it. Errors go into an error code, so a failing lookup answers
 * false instead of throwing.
 */
#include "platform/InputFileCheck.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool PathPresent(const std::string& path)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a broken link still counts as present.
    return fs::exists(fs::symlink_status(path, ec));
}

bool PathTooLong(const std::string& path)
{
    std::error_code ec;
    (void)fs::symlink_status(path, ec);
    return ec == std::errc::filename_too_long;
}

bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(fs::status(path, ec));
}
