// The benchmark's input clips, made once and kept in a folder.
#pragma once

#include <string>
#include <vector>

#include "tests/fixtures/ClipRecipe.h"

// The benchmarks' sound: 440 Hz on the left, 660 Hz on the right at half
// strength, at the benchmarks' rate, ASeconds long, 128 kb/s through AEncoder.
fixtures::AudioRecipe BenchTone(const char* AEncoder, int ASeconds);

// Writes ACount clips of ASeconds seconds into AFolder (a clip already there
// with the right name is kept) and returns their paths.
std::vector<std::string> MakeBenchClips(const std::string& AFolder, int ACount, int ASeconds);

// Writes one clip of ASeconds seconds and AWidth x AHeight pictures into
// AFolder (kept when it is there already) and returns its path.
std::string MakeBenchClip(const std::string& AFolder, int AWidth, int AHeight, int ASeconds);

// Writes an MP3 of the benchmarks' sound, ASeconds long, into AFolder (kept
// when it is there already) and returns its path.
std::string MakeBenchSound(const std::string& AFolder, int ASeconds);

// The clip AClip under ACount names in AFolder (hard links, or copies where
// the file system has none), made once and kept.
std::vector<std::string> LinkedNames(const std::string& AFolder, const std::string& AClip,
                                     int ACount);
