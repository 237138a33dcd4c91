#pragma once
// Hidden names beside an output, ".<name>.<6 letters or digits>.part", for
// a new file on its way to becoming the output (OutputReplacement.h). The
// file of such a name is locked (flock) for as long as a task of some
// process writes it, and this process also keeps the names it writes: a file
// of such a name that nobody locks was left by a process that ended before
// its task did, and is removed once a task for the same output ends. Two
// processes writing into one folder therefore never remove each other's
// files, whatever their process ids.

#include <cstddef>
#include <string>

// The longest name, in bytes, that the file system of folder takes
// (255 when it cannot be asked). The folder as ExtractFilePath gives it
// (platform/Paths.h): with its closing "/", "" for the current folder.
size_t LongestNameIn(const std::string& folder);

// Creates a new file under a fresh hidden name beside target, open for
// writing and locked, and notes it as written by this process. The
// descriptor, with the name in name, or a negative AVERROR.
int CreateHiddenTemporary(const std::string& target, std::string& name);

// Gives the file that path names (a descriptor's name under /proc, say) a
// fresh hidden name beside target too, as CreateHiddenTemporary would.
// 0 or a negative AVERROR.
int LinkHiddenTemporary(const std::string& path, const std::string& target, std::string& name);

// This process no longer writes the file of the hidden name.
void ReleaseHiddenTemporary(const std::string& name);

// Removes the files beside target under its hidden names that no process
// writes (none that this process still writes, none that another locks).
void RemoveStaleTemporaries(const std::string& target);
