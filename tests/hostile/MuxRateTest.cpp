// The MPEG-1 system streams of catalogue entries 106 and 107: the mux rate
// the pack headers declare is the streams' rates plus the container's
// overhead, not the library's fallback of hundreds of Mbit/s for a video
// stream without a maximum rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "catalogue/SettingsRows.h"
#include "engine/probe/AVProbe.h"
#include "tests/fixtures/Clips.h"
#include "tests/hostile/ConversionRun.h"

namespace {

// The output options of a catalogue entry's row, as the window fills them.
TOutputOptions EntryOptions(int AKey)
{
    const auto rows = SharedSettingsRows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [AKey](const TSettingsRow& ARow) { return ARow.Key == AKey; });
    EXPECT_NE(row, rows.end());
    TOutputOptions options;
    options.VideoCodec = std::string(row->VideoCodec.value_or(""));
    options.FrameRate = std::string(row->FrameRate.value_or(""));
    options.VideoBitrate = row->VideoBitrate.value_or(-1);
    options.AudioChannels = std::stoi(std::string(row->AudioChannels.value_or("-1")));
    options.AudioSampleRate = std::stoi(std::string(row->AudioSampleRate.value_or("-1")));
    options.AudioBitrate = row->AudioBitrate.value_or(-1);
    return options;
}

// The mux rate of the first MPEG-1 pack header, in bit/s; -1 when none.
int64_t DeclaredMuxRate(const std::string& APath)
{
    const std::string bytes = BytesOf(APath);
    const size_t pack = bytes.find(std::string("\0\0\x01\xba", 4));
    if (pack == std::string::npos || pack + 12 > bytes.size())
        return -1;
    const auto byte = [&](size_t AIndex) { return static_cast<uint8_t>(bytes[pack + AIndex]); };
    const int64_t rate = (int64_t(byte(9) & 0x7F) << 15) | (byte(10) << 7) | (byte(11) >> 1);
    return rate * 50 * 8;
}

}  // namespace

TEST(MuxRate, AnMpeg1SystemStreamDeclaresTheRateOfItsStreams)
{
    for (const int key : {106, 107}) {
        SCOPED_TRACE(key);
        const TOutputOptions options = EntryOptions(key);
        const std::string output = HomeFile("entry" + std::to_string(key) + ".mpg");
        TConversionRun run;
        ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), output, options)) << run.LastErrMsg();
        const TTerminateInfo info = run.Run();
        ASSERT_TRUE(info.Finished) << info.ExceptionMsg;

        const int64_t declared = DeclaredMuxRate(output);
        const int64_t streams = options.VideoBitrate + options.AudioBitrate;
        EXPECT_GE(declared, streams);
        EXPECT_LE(declared, 2 * streams);
        // What was written fits into the declared rate.
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
        const double seconds = probe.FileStreamInfo().Duration / 1e6;
        ASSERT_GT(seconds, 1);
        EXPECT_LE(BytesOf(output).size() * 8 / seconds, declared);
    }
}
