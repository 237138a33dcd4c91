/*
 * Builds output file paths and, unless overwriting, finds the first free one by numbering.
 */
#include "catalogue/OutputName.h"

#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

bool FileExistsOnDisk(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A status error or a directory counts as absent.
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string OutputFileName(std::string_view folder, std::string_view inputPath,
                           std::string_view ext)
{
    return JoinPath(folder, ChangeFileExt(ExtractFileName(inputPath), ext));
}

std::string UniqueOutputFileName(std::string_view folder, std::string_view outputName,
                                 bool overwrite, const TFileExists& exists)
{
    // Only the file-name part of outputName is used; its folder is replaced.
    const std::string name = ExtractFileName(outputName);
    const std::string ext = ExtractFileExt(name);
    const std::string base = JoinPath(folder, ChangeFileExt(name, ""));
    std::string candidate = base + ext;
    if (overwrite || !exists(candidate))
        return candidate;
    // With "movie.mp4" taken, tries movie_1.mp4, then movie_2.mp4, until exists returns false; the
    // loop has no upper bound.
    for (unsigned long long n = 1;; ++n) {
        candidate = base + "_" + std::to_string(n) + ext;
        if (!exists(candidate))
            return candidate;
    }
}
