#pragma once
// The files of one folder for a folder add.

#include <QString>
#include <QStringList>
#include <optional>

// Full paths of the regular files of folder (a symbolic link counts when it
// leads to a regular file) whose names match mask, in the order a file
// manager shows them: by the user's locale, without case, a number in a name
// by its value ("clip2" before "clip10"). Folders, FIFOs, devices, sockets and broken links are
// left out; hidden files are included. "*.*" and "*" match every name, also
// one without a dot; other masks are matched without case. nullopt when the
// folder cannot be read.
//
// A name whose bytes do not decode (not valid UTF-8) cannot be opened again
// from its text: such a file is left out and, when undecodable is given,
// listed there instead, its path decoded as far as it goes.
std::optional<QStringList> GetFilenames(const QString& folder, const QString& mask,
                                        QStringList* undecodable = nullptr);
