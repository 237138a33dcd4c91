// What decoding the clip's pictures alone costs: the floor under the
// player's cost of playing it.
#pragma once

#include <string>

// CPU seconds spent decoding the video stream of AFile with one thread (as
// the player decodes), per second of video; negative when it cannot be
// decoded (the reason in AError).
double DecodeCpuPerSecond(const std::string& AFile, std::string& AError);
