#pragma once
// Where each picture of an input shows in a converted file of a fixed rate:
// the output's pictures are told apart by a caller's reading (a generated
// clip's frame number, a real file's thumbnail), and each input picture
// must first show within half an output picture of its own time.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/support/WrittenVideo.h"
#include "tests/fixtures/PictureThumbnail.h"

// The input picture AInfo shows (an index into the input's pictures), or -1
// where it cannot be told.
using TPictureReading = std::function<int(const TFrameInfo&)>;

// Seconds from the first output picture at which each input picture first
// shows (-1: never), for a file whose pictures ARead tells apart.
inline std::vector<double> FirstShown(const std::string& AOutput, size_t AInputPictures,
                                      const TPictureReading& ARead)
{
    std::vector<double> first(AInputPictures, -1);
    int64_t start = AV_NOPTS_VALUE;
    ReadWrittenVideo(AOutput, [&](const TFrameInfo& AInfo) {
        if (start == AV_NOPTS_VALUE)
            start = AInfo.PTS;
        const int picture = ARead(AInfo);
        if (picture >= 0 && static_cast<size_t>(picture) < first.size() && first[picture] < 0)
            first[picture] = (AInfo.PTS - start) / 1e6;
    });
    return first;
}

// Every input picture, stamped ATimes seconds from the first, shows in
// AOutput (ARate pictures a second) within half a picture of its time.
inline ::testing::AssertionResult PicturesAtTheirTimes(const std::string& AOutput,
                                                       const std::vector<double>& ATimes,
                                                       double ARate, const TPictureReading& ARead)
{
    const std::vector<double> shown = FirstShown(AOutput, ATimes.size(), ARead);
    int missing = 0, off = 0;
    double worst = 0;
    ::testing::Message detail;
    for (size_t i = 0; i < ATimes.size(); ++i) {
        if (shown[i] < 0) {
            ++missing;
            detail << " #" << i << " missing;";
            continue;
        }
        const double by = shown[i] - (ATimes[i] - ATimes[0]);
        worst = std::fmax(worst, std::fabs(by));
        if (std::fabs(by) > 0.5 / ARate + 0.001) {
            ++off;
            detail << " #" << i << " by " << by << " s;";
        }
    }
    if (missing == 0 && off == 0)
        return ::testing::AssertionSuccess() << "every picture within " << worst << " s";
    return ::testing::AssertionFailure()
           << missing << " of " << ATimes.size() << " pictures missing, " << off
           << " off their times:" << detail;
}

// The luma of a decoded picture (planar YUV, or packed RGB24) averaged over
// a grid of blocks.
inline thumbnail::TThumbnail LumaThumbnail(const TFrameInfo& AInfo)
{
    const uint8_t* plane = AInfo.Picture.data[0];
    const int stride = AInfo.Picture.linesize[0];
    if (AInfo.PixFmt == AV_PIX_FMT_RGB24)
        return thumbnail::Of(AInfo.Width, AInfo.Height, [&](int x, int y) {
            const uint8_t* p = plane + y * stride + 3 * x;
            return 16 + (66 * p[0] + 129 * p[1] + 25 * p[2]) / 256.0;
        });
    return thumbnail::Of(AInfo.Width, AInfo.Height,
                         [&](int x, int y) { return double(plane[y * stride + x]); });
}

// The pictures of a real file: their times from the first (seconds) and
// thumbnails, and a reading that tells an output picture by the nearest
// thumbnail.
struct TInputPictures {
    std::vector<double> Times;
    std::vector<thumbnail::TThumbnail> Thumbnails;

    explicit TInputPictures(const std::string& AInput)
    {
        ReadWrittenVideo(AInput, [this](const TFrameInfo& AInfo) {
            Times.push_back(AInfo.PTS / 1e6);
            Thumbnails.push_back(LumaThumbnail(AInfo));
        });
    }

    int Nearest(const TFrameInfo& AInfo) const
    {
        const thumbnail::TThumbnail t = LumaThumbnail(AInfo);
        int best = -1;
        double nearest = 0;
        for (size_t i = 0; i < Thumbnails.size(); ++i) {
            const double d = thumbnail::Difference(Thumbnails[i], t,
                                                   [](int x, int y) { return std::pair(x, y); });
            if (best < 0 || d < nearest) {
                best = static_cast<int>(i);
                nearest = d;
            }
        }
        return best;
    }
};
