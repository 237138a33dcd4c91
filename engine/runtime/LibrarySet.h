#pragma once
// A component's library set through the program's loader: the prober, the
// conversion component and the player each load, test and unload their own
// set here.

#include <optional>
#include <string>

#include "engine/runtime/FFmpegLoader.h"

bool LibrarySetLoaded(TLibraries libraries);
// Loads the set from the folder path ("" for the system search); the
// loader's reason when it cannot.
std::optional<std::string> LoadLibrarySet(TLibraries libraries, const std::string& path);
void UnloadLibrarySet(TLibraries libraries);
