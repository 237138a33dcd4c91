// The statistics file: one line per encoded video frame.

#include "engine/report/ProgressReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/Format.h"

// q is lambda over 118, and PSNR here covers the Y plane only, over width·height·255².
std::string VideoStatsLine(const TVideoStatsFrame& AFrame)
{
    std::string line = Format("frame= %5d q= %2.1f ", AFrame.FrameNumber,
                              AFrame.CodedQuality / QualityPerQuantiser);
    if (AFrame.Psnr) {
        const double scale = static_cast<double>(AFrame.Width) * AFrame.Height * 255.0 * 255.0;
        line +=
            Format("PSNR= %6.2f ", -10.0 * std::log10(static_cast<double>(AFrame.ErrorY) / scale));
    }
    line += Format("f_size= %6d ", AFrame.EncodedSize);
    // The frame rate treats the frame as lasting one tick: 5000 bytes at 1/25 gives 5000·8·25/1000
    // = 1000 kbit/s. Output time is floored at 0.01 s, so the average never divides by zero.
    const double timeBase = static_cast<double>(AFrame.TimeBaseNum) / AFrame.TimeBaseDen;
    const double outputTime = std::max(AFrame.SyncOpts * timeBase, 0.01);
    const double frameRate = AFrame.EncodedSize * 8 / timeBase / 1000.0;
    const double averageRate = AFrame.VideoSize * 8 / outputTime / 1000.0;
    line += Format("s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ",
                   AFrame.VideoSize / 1024.0, outputTime, frameRate, averageRate);
    line += Format("type= %c\n", AFrame.PictureType);
    return line;
}

TStatsFile OpenVideoStatsFile(const std::string& AFileName)
{
    // Created here and only here: an existing file or a link in its place is
    // refused rather than written through.
    const int fd =
        ::open(AFileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw FFmpegException("fopen fail: " + AFileName);
    // Once fdopen succeeds the FILE owns the descriptor. On failure nothing owns it, so it is
    // closed by hand before raising.
    TStatsFile file(::fdopen(fd, "w"));
    if (!file) {
        ::close(fd);
        throw FFmpegException("fopen fail: " + AFileName);
    }
    return file;
}
