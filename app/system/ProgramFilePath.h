#pragma once
// Where a file of the program's own lies, checked to stay inside the program
// folder.

#include <QString>
#include <optional>

// The canonical path of `relativePath` under `folder` when it names an
// existing regular file that lies inside the folder once links are resolved;
// nullopt for an absolute path, a path that leaves the folder, a folder or a
// missing file.
std::optional<QString> ProgramFilePath(const QString& folder, const QString& relativePath);
