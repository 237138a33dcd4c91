#include "engine/transcoder/PictureRate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "engine/common/InputReadAgain.h"
#include "engine/runtime/FFmpegApi.h"

namespace {

// The first pictures whose stamps give a rate: enough to see past the
// reordering of B-pictures, few enough to read at once.
constexpr int StampedPictures = 48;

constexpr AVRational CommonRates[] = {
    {10, 1},       {12, 1}, {25, 2}, {15, 1}, {20, 1},       {24000, 1001}, {24, 1},  {25, 1},
    {30000, 1001}, {30, 1}, {48, 1}, {50, 1}, {60000, 1001}, {60, 1},       {100, 1}, {120, 1},
};

bool Known(AVRational ARate)
{
    return ARate.num > 0 && ARate.den > 0;
}

// A rate that is the stream's time base turned over, where that time base
// counts a thousand or more a second: the container knew no rate.
bool OnlyTimeBase(AVRational ARate, AVRational ATimeBase)
{
    return av_cmp_q(ARate, AVRational{ATimeBase.den, ATimeBase.num}) == 0 &&
           av_cmp_q(ATimeBase, AVRational{1, 1000}) <= 0;
}

bool PictureRate(AVRational ARate, AVRational ATimeBase)
{
    return Known(ARate) && !OnlyTimeBase(ARate, ATimeBase);
}

// Two known rates more than a hundredth apart.
bool Disagree(AVRational A, AVRational B)
{
    return Known(A) && Known(B) && std::fabs(av_q2d(A) - av_q2d(B)) > av_q2d(A) / 100;
}

// The stamps of the first pictures of stream AIndex that are shown (not
// stamped before the stream's start, as those an edit list leaves out), read
// on a second opening of the file; empty when it cannot be read again.
std::vector<int64_t> FirstStamps(const AVFormatContext* AContext, int AIndex,
                                 const std::string& AAVName, const AVIOInterruptCB* AInterrupt)
{
    const int64_t start = AContext->streams[AIndex]->start_time;
    std::vector<int64_t> stamps;
    const bool read = ReadInputAgain(
        AAVName, AContext->iformat, AInterrupt, {},
        [&](const AVFormatContext& AAgain, const AVPacket& APacket) {
            // Some formats make their streams as their packets come.
            const int stream = APacket.stream_index;
            const bool sameStream = stream == AIndex &&
                                    static_cast<unsigned>(stream) < AAgain.nb_streams &&
                                    AAgain.streams[stream]->codecpar->codec_id ==
                                        AContext->streams[AIndex]->codecpar->codec_id;
            const int64_t stamp = APacket.pts != AV_NOPTS_VALUE ? APacket.pts : APacket.dts;
            if (sameStream && stamp != AV_NOPTS_VALUE &&
                (start == AV_NOPTS_VALUE || stamp >= start))
                stamps.push_back(stamp);
            return stamps.size() < StampedPictures;
        });
    return read ? stamps : std::vector<int64_t>{};
}

}  // namespace

AVRational RateOfStamps(std::vector<int64_t> AStamps, AVRational ATimeBase)
{
    std::sort(AStamps.begin(), AStamps.end());
    AStamps.erase(std::unique(AStamps.begin(), AStamps.end()), AStamps.end());
    if (AStamps.size() < 2 || !Known(ATimeBase))
        return {0, 0};
    std::vector<int64_t> steps;
    for (size_t i = 1; i < AStamps.size(); ++i)
        steps.push_back(AStamps[i] - AStamps[i - 1]);
    std::vector<int64_t> sorted = steps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int64_t median = sorted[sorted.size() / 2];
    double sum = 0;
    int count = 0;
    for (const int64_t step : steps)
        if (2 * step <= 3 * median) {
            sum += static_cast<double>(step);
            ++count;
        }
    const double seconds = sum / count * ATimeBase.num / ATimeBase.den;
    return seconds > 0 ? ffapi::av_d2q(1 / seconds, 1001000) : AVRational{0, 0};
}

AVRational TidyPictureRate(AVRational ARate)
{
    if (!Known(ARate))
        return {0, 0};
    const double rate = av_q2d(ARate);
    const AVRational* nearest = std::min_element(
        std::begin(CommonRates), std::end(CommonRates), [rate](AVRational A, AVRational B) {
            return std::fabs(av_q2d(A) - rate) < std::fabs(av_q2d(B) - rate);
        });
    if (std::fabs(av_q2d(*nearest) - rate) <= rate / 100)
        return *nearest;
    if (ARate.num <= 65535 && ARate.den <= 65535)
        return ARate;
    return ffapi::av_d2q(rate, 65535);
}

AVRational RateOnGrid(std::vector<int64_t> AStamps, AVRational ATimeBase, AVRational ARate)
{
    std::sort(AStamps.begin(), AStamps.end());
    AStamps.erase(std::unique(AStamps.begin(), AStamps.end()), AStamps.end());
    if (AStamps.size() < 2 || !Known(ATimeBase) || !Known(ARate))
        return {0, 0};
    // Stamps are rounded to the time base's ticks, the first one too.
    const double perTick = av_q2d(ATimeBase) * av_q2d(ARate);
    const double tolerance = std::clamp(2 * perTick, 0.1, 0.25);
    int64_t steps = 0;  // the common divisor of the stamps' places on the grid
    double before = 0;
    for (size_t i = 1; i < AStamps.size(); ++i) {
        const double place = static_cast<double>(AStamps[i] - AStamps[0]) * perTick;
        const double whole = std::round(place);
        if (std::fabs(place - whole) > tolerance || whole <= before || whole > INT_MAX)
            return {0, 0};
        before = whole;
        steps = std::gcd(steps, static_cast<int64_t>(whole));
    }
    if (ARate.den > INT_MAX / steps)
        return {0, 0};
    return {ARate.num, ARate.den * static_cast<int>(steps)};
}

AVRational StreamPictureRate(AVFormatContext* AContext, AVStream* AStream,
                             const std::string& AAVName, const AVIOInterruptCB* AInterrupt)
{
    const AVRational tb = AStream->time_base;
    AVRational rate = AStream->avg_frame_rate;
    const bool average = PictureRate(rate, tb);
    // The pictures' own spacing holds where the average differs from it: a
    // track's length that an edit list or its header makes other than its
    // pictures', a header's rate that the library takes for its base rate
    // too (a Matroska default duration of 60 a second over pictures 33 ms
    // apart). Pictures that fall on the average's grid with some left out
    // (a capture's empty chunks) keep it.
    const std::vector<int64_t> stamps = FirstStamps(AContext, AStream->index, AAVName, AInterrupt);
    const AVRational spacing = RateOfStamps(stamps, tb);
    if (!average)
        rate = spacing;
    else if (Disagree(rate, spacing)) {
        const AVRational grid = RateOnGrid(stamps, tb, rate);
        rate = Known(grid) ? grid : spacing;
    }
    if (!PictureRate(rate, tb))
        rate = ffapi::av_guess_frame_rate(AContext, AStream, nullptr);
    return PictureRate(rate, tb) ? TidyPictureRate(rate) : AVRational{0, 0};
}
