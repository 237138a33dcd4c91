#pragma once
// The rate at which a stream's pictures come, for an output that keeps it:
// the container's average rate where it is one and agrees with the spacing
// of the pictures (or their stamps cannot be read); where they disagree and
// the pictures fall on the average's grid, that rate (pictures left out, as
// a capture's empty chunks) or its n-th part (every picture n steps after
// the one before); else the rate of the time stamps of the stream's first
// shown pictures, else the library's guess. A rate that is only a fine time base turned over (the
// thousand a second of Matroska, FLV and ASF) is no picture rate. The rate is one an encoder takes:
// a common rate within a hundredth of it, else a fraction of numbers up to 65535.

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>
#include <vector>

// For stream AStream of the opened input AContext, whose file a second
// opening from AAVName (a name from ToAVFileName) may read; {0, 0} when the
// rate is not known. AInterrupt, when given, ends that reading (a stop).
AVRational StreamPictureRate(AVFormatContext* AContext, AVStream* AStream,
                             const std::string& AAVName, const AVIOInterruptCB* AInterrupt);

// The rate of pictures stamped at AStamps (any order, one time base ATimeBase):
// the mean step between neighbours, steps longer than one and a half times
// the median left out (pictures missing); {0, 0} with fewer than two.
AVRational RateOfStamps(std::vector<int64_t> AStamps, AVRational ATimeBase);

// The rate of pictures stamped at AStamps (any order, one time base
// ATimeBase) that all fall on the grid of ARate, each within a tenth of a
// step (more where a tick of the time base is coarser): ARate, or ARate / n
// where every step between them is a whole n grid steps; {0, 0} when one
// falls off the grid, two share a step, or there are fewer than two.
AVRational RateOnGrid(std::vector<int64_t> AStamps, AVRational ATimeBase, AVRational ARate);

// ARate as a rate an encoder takes (see above); {0, 0} stays.
AVRational TidyPictureRate(AVRational ARate);
