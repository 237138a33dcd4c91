#pragma once
// Output file names: the input's name with the entry's extension in the
// output folder, numbered when a file of that name is already there.

#include <functional>
#include <string>
#include <string_view>

// Whether a file (not a folder) exists at the path.
bool FileExistsOnDisk(const std::string& path);

using TFileExists = std::function<bool(const std::string& path)>;

// Folder, "/", and the input's file name with its last extension replaced by
// ext (or ext appended when the name has no dot). ":" is an ordinary character.
std::string OutputFileName(std::string_view folder, std::string_view inputPath,
                           std::string_view ext);

// The name outputName's file name gets in folder: unchanged when no file of
// that name exists or overwrite is on, otherwise with "_1", "_2", ... before
// the extension, the first number whose name is free.
std::string UniqueOutputFileName(std::string_view folder, std::string_view outputName,
                                 bool overwrite, const TFileExists& exists = FileExistsOnDisk);
