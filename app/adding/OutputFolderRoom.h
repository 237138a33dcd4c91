#pragma once
// Whether an output folder can hold a file at all: a path the system and
// the engine take with even a one-byte name in it.

#include <string>

bool OutputFolderTooLong(const std::string& folder);
