#include "catalogue/OutputName.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

std::string_view NamePart(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Splits a file name at its last dot: {stem, extension with the dot}.
std::pair<std::string_view, std::string_view> SplitExt(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

std::string JoinFolder(std::string_view folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append("/").append(name);
    return path;
}

}  // namespace

bool FileExistsOnDisk(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string OutputFileName(std::string_view folder, std::string_view inputPath, std::string_view ext)
{
    std::string name(SplitExt(NamePart(inputPath)).first);
    name.append(ext);
    return JoinFolder(folder, name);
}

std::string UniqueOutputFileName(std::string_view folder, std::string_view outputName, bool overwrite,
                                 const TFileExists& exists)
{
    const auto [stem, ext] = SplitExt(NamePart(outputName));
    const std::string base = JoinFolder(folder, stem);
    std::string candidate = base + std::string(ext);
    if (overwrite || !exists(candidate))
        return candidate;
    for (unsigned long long n = 1;; ++n) {
        candidate = base + "_" + std::to_string(n) + std::string(ext);
        if (!exists(candidate))
            return candidate;
    }
}
