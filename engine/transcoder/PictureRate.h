#pragma once
// The rate at which a stream's pictures come, for an output that keeps it:
// the container's average rate where it is one and agrees with the spacing
// of the pictures (or their stamps cannot be read), else the rate of the
// time stamps of the stream's first shown pictures, else the library's
// guess. A rate that is only a fine time base turned over (the thousand a
// second of Matroska, FLV and ASF) is no picture rate. The rate is one an
// encoder takes: a common rate within a hundredth of it, else a fraction of
// numbers up to 65535.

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

// ARate as a rate an encoder takes (see above); {0, 0} stays.
AVRational TidyPictureRate(AVRational ARate);
