/*
 * Splits and builds paths with "/" as the only separator. It finds the program's folder from
 * /proc/self/exe unless a test has set an override. Every split goes through NameStart, the index
 * just past the last slash, and ExtensionDot, which ignores dots before it.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "platform/Exceptions.h"

namespace {

// Only "/" separates folders here; "\" and ":" are ordinary name characters.
size_t NameStart(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the extension's dot within the name part, npos when none.
size_t ExtensionDot(std::string_view path)
{
    const size_t dot = path.rfind('.');
    // A dot in a folder name is not an extension: "a.b/c" has none, while ".profile" counts as its
    // own whole extension.
    if (dot == std::string_view::npos || dot < NameStart(path))
        return std::string_view::npos;
    return dot;
}

std::string& ProgramFolderOverride()
{
    // Empty means no override.
    static std::string folder;
    return folder;
}

}  // namespace

void SetProgramFolderForTests(const std::string& folder)
{
    ProgramFolderOverride() = folder;
}

std::string ProgramFolder()
{
    if (!ProgramFolderOverride().empty())
        return ProgramFolderOverride();
    std::vector<char> buffer(256);
    for (;;) {
        // readlink writes no terminator and truncates silently. A result that fills the whole
        // buffer may be cut off, so the buffer doubles and the call repeats.
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            throw Exception(std::string("Cannot find the program file: ") + std::strerror(errno));
        if (size_t(length) < buffer.size()) {
            const std::string exe(buffer.data(), size_t(length));
            const size_t slash = exe.rfind('/');
            if (slash == std::string::npos)
                throw Exception("Cannot find the program file: " + exe);
            // A program in the root folder keeps "/" as its folder.
            return slash == 0 ? std::string("/") : exe.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append("/").append(name);
    return path;
}

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string result(path);
    // An empty path becomes "/".
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

std::string ExtractFilePath(std::string_view path)
{
    // Keeps the trailing slash: "/a/b.txt" gives "/a/", and a bare name gives an empty string.
    return std::string(path.substr(0, NameStart(path)));
}

std::string FolderToOpen(std::string_view path)
{
    const std::string folder = ExtractFilePath(path);
    // A bare name has no folder part, so the current folder "." is used.
    return folder.empty() ? std::string(".") : folder;
}

std::string ExtractFileName(std::string_view path)
{
    return std::string(path.substr(NameStart(path)));
}

std::string ExtractFileExt(std::string_view path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const size_t dot = ExtensionDot(path);
    // The new extension replaces everything from the dot on, or is appended when there is none.
    // ext carries its own dot: "a/b.txt" with ".mp4" gives "a/b.mp4".
    std::string result(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
    result += ext;
    return result;
}
