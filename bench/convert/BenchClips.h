// The benchmark's input clips, made once and kept in a folder.
#pragma once

#include <string>
#include <vector>

// Writes ACount clips of ASeconds seconds into AFolder (a clip already there
// with the right name is kept) and returns their paths.
std::vector<std::string> MakeBenchClips(const std::string& AFolder, int ACount, int ASeconds);
