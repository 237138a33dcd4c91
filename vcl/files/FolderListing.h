#pragma once
// The files of one folder for a folder add.

#include <QString>
#include <QStringList>
#include <optional>

// Full paths of the regular files of folder (a symbolic link counts when it
// leads to a regular file) whose names match mask, in the order the file
// system lists them. Folders, FIFOs, devices, sockets and broken links are
// left out; hidden files are included. "*.*" and "*" match every name, also
// one without a dot; other masks are matched without case. nullopt when the
// folder cannot be read.
std::optional<QStringList> GetFilenames(const QString& folder, const QString& mask);
