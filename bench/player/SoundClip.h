// The player benchmark's clip of sound alone: Vorbis in Ogg, as a previewed
// music file is.
#pragma once

#include <string>

// Writes the clip of ASeconds seconds into AFolder, afresh on every run (it
// takes a fraction of a second), and returns its path.
std::string MakeSoundClip(const std::string& AFolder, int ASeconds);
