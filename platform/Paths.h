#pragma once
// Program folder and path helpers.

#include <string>
#include <string_view>

// Folder of the running executable (/proc/self/exe), without a trailing "/",
// or the folder set by SetProgramFolderForTests.
std::string ProgramFolder();
// Makes ProgramFolder() return folder ("" goes back to the executable's
// folder), so that tests running side by side each keep their own option.ini.
// Set it before any other thread asks for the folder.
void SetProgramFolderForTests(const std::string& folder);

// The folder, "/" and the name (a folder that ends in "/" gives "//", which
// the system reads as one).
std::string JoinPath(std::string_view folder, std::string_view name);
// Appends "/" unless the text already ends with it.
std::string IncludeTrailingPathDelimiter(std::string_view path);
// Folder part of a path including the trailing "/" ("" when there is none).
std::string ExtractFilePath(std::string_view path);
// The folder part as a name the system opens: ExtractFilePath, or "." when
// the path has no folder part (a name in the current folder, or "").
std::string FolderToOpen(std::string_view path);
// Name part of a path (after the last "/").
std::string ExtractFileName(std::string_view path);
// Extension with its dot (".avi"), "" when the name has none.
std::string ExtractFileExt(std::string_view path);
// Replaces (or adds) the extension of the name part.
std::string ChangeFileExt(std::string_view path, std::string_view ext);
