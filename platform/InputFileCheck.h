#pragma once
// What stands at a path an add was given, found without opening it: opening
// a FIFO or a device to probe it could block the window for ever.

#include <string>

// Something is there: a file of any kind, a folder, or a link (also a broken one).
bool PathPresent(const std::string& path);
// The system refuses the path as too long (as a whole, or one of its names),
// so nothing can be said of what is there.
bool PathTooLong(const std::string& path);
// A regular file, also through links.
bool IsRegularFile(const std::string& path);
// A folder, also through links.
bool IsFolder(const std::string& path);
