// Decoding pictures: every picture of a clip in order up to "stream eof
// reached.", still pictures decoded once, the errors of a wrong stream, and
// the copy into a bitmap.

#include <cstring>

#include "platform/Bitmap.h"
#include "tests/engine/probe/ProberTestSupport.h"

namespace {

// Frame numbers of every picture decoded from the start to the end.
std::vector<int> DecodeAll(TAVProbe& AProbe)
{
    // Collects frame numbers until Decode returns false, whether that is the end or an error, so
    // callers check LastErrMsg to tell which.
    std::vector<int> numbers;
    while (AProbe.Decode(-1))
        numbers.push_back(FrameNumber(AProbe));
    return numbers;
}

// The expected numbers with none skipped, e.g. 3 gives {0, 1, 2}.
std::vector<int> Sequence(int ACount)
{
    std::vector<int> numbers(ACount);
    for (int i = 0; i < ACount; ++i)
        numbers[i] = i;
    return numbers;
}

}  // namespace

TEST(Decode, EveryPictureComesOutBeforeTheEnd)
{
    // B-frames and frame delay hold pictures back until the decoder is drained.
    const struct {
        const char* Clip;
        int Frames;
    } cases[] = {
        {"h264_aac.mp4", 50},  {"mpeg4_bframes.avi", 25}, {"rawvideo.avi", 25},
        {"mpeg4_mp2.avi", 50}, {"mpeg2_mp2.ts", 50},      {"odd_321x241.avi", 25},
    };
    // SCOPED_TRACE names the clip in every failure inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clip);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(c.Clip)));
        EXPECT_EQ(DecodeAll(probe), Sequence(c.Frames));
        EXPECT_EQ(probe.LastErrMsg(), "stream eof reached.");
        EXPECT_TRUE(probe.Eof());
        // The last picture is still held.
        EXPECT_EQ(FrameNumber(probe), c.Frames - 1);
    }
}

TEST(Decode, PictureTimesAndTypes)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("h264_aac.mp4")));
    int64_t lastPosition = -1;
    // Picture n is timed at n·40000, so picture 3 is at 120000; each position must differ from the
    // one before.
    for (int n = 0; n < 50; ++n) {
        ASSERT_TRUE(probe.Decode(-1)) << n;
        const TFrameInfo& f = probe.FrameInfo();
        EXPECT_EQ(FrameNumber(probe), n);
        EXPECT_EQ(f.PTS, n * 40000) << n;
        EXPECT_EQ(f.StreamIndex, 0);
        EXPECT_EQ(f.PixFmt, AV_PIX_FMT_YUV420P);
        EXPECT_EQ(f.Width, 320);
        EXPECT_EQ(f.Height, 240);
        EXPECT_GE(f.Position, 0);
        EXPECT_NE(f.Position, lastPosition);
        lastPosition = f.Position;
        if (n == 0) {
            EXPECT_TRUE(f.IsKeyFrame);
            EXPECT_EQ(f.PictureType, ptI);
        }
    }
}

// The end of file stays set: a further Decode fails, and only a Seek clears it and restarts at
// picture 0.
TEST(Decode, EndOfFileStaysUntilASeek)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_mp2.avi")));
    DecodeAll(probe);
    ASSERT_TRUE(probe.Eof());
    EXPECT_FALSE(probe.Decode(-1));
    EXPECT_TRUE(probe.Eof());
    ASSERT_TRUE(probe.Seek(0, TSeekFlags{}));
    EXPECT_FALSE(probe.Eof());
    ASSERT_TRUE(probe.Decode(-1));
    EXPECT_EQ(FrameNumber(probe), 0);
}

TEST(Decode, AtTheEndEveryCallReportsTheEnd)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_bframes.avi")));
    DecodeAll(probe);
    // The log is cleared so that only this Decode's lines count: exactly one line, at info level.
    TProberEnvironment::Log.Clear();
    EXPECT_FALSE(probe.Decode(-1));
    EXPECT_EQ(probe.LastErrMsg(), "stream eof reached.");
    ASSERT_EQ(TProberEnvironment::Log.Lines().size(), 1u);
    EXPECT_EQ(TProberEnvironment::Log.Lines()[0].LogLevel, llInfo);
}

TEST(Decode, TruncatedFileEndsEarlyWithoutHarm)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("truncated.avi")));
    // A truncated clip still gives more than 5 pictures but fewer than the 50 a full clip gives.
    std::vector<int> numbers = DecodeAll(probe);
    ASSERT_GT(numbers.size(), 5u);
    EXPECT_LT(numbers.size(), 50u);
    // The picture cut short may show its predecessor's content.
    numbers.pop_back();
    EXPECT_EQ(numbers, Sequence(static_cast<int>(numbers.size())));
    EXPECT_EQ(probe.LastErrMsg(), "stream eof reached.");
}

TEST(Decode, StillPictureDecodesOnceAndCannotSeek)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("still.png")));
    ASSERT_TRUE(probe.Decode(-1));
    EXPECT_EQ(probe.FrameInfo().Width, 64);
    EXPECT_EQ(probe.FrameInfo().Height, 48);
    // A still picture decodes again without moving: Decode keeps returning true and the position
    // stays the same.
    const int64_t position = probe.Position();
    EXPECT_TRUE(probe.Decode(-1));
    EXPECT_TRUE(probe.Decode(-1));
    EXPECT_EQ(probe.Position(), position);
    EXPECT_TRUE(probe.FrameInfo().Ready);

    // A still picture cannot seek, and the failed seek leaves the decoded picture ready.
    EXPECT_FALSE(probe.Seek(0, TSeekFlags{}));
    EXPECT_EQ(probe.LastErrMsg(), "\"image2\" format cannot to be seeked.");
    EXPECT_TRUE(probe.FrameInfo().Ready);
}

TEST(Decode, WrongStreamsAreRefused)
{
    const struct {
        const char* Clip;
        int Stream;
        const char* Message;
    } cases[] = {
        {"pcm16_stereo.wav", -1, "no video stream."},
        {"mpeg4_mp2.avi", 1, "stream #1 is not video stream."},
        {"mpeg4_mp2.avi", 7, "stream index #7 is invalid."},
        {"dvdsub.mkv", 1, "stream #1 is not video stream."},
    };
    // Each refused stream leaves no picture ready; an index out of range (7) gets its own message,
    // apart from a stream that exists but is not video.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clip);
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(ClipPath(c.Clip)));
        EXPECT_FALSE(probe.Decode(c.Stream));
        EXPECT_EQ(probe.LastErrMsg(), c.Message);
        EXPECT_FALSE(probe.FrameInfo().Ready);
    }
    // A prober with no file refuses to decode and reports its position as -1.
    TAVProbe empty;
    EXPECT_FALSE(empty.Decode(-1));
    EXPECT_EQ(empty.LastErrMsg(), "file not loaded.");
    EXPECT_EQ(empty.Position(), -1);
}

TEST(Decode, CopyToBitmapNeedsAPicture)
{
    TAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("rgb_641x361.avi")));
    TBitmap bitmap;
    // Copying before any Decode fails with the "decode first" message.
    EXPECT_FALSE(probe.CopyToBitmap(bitmap));
    EXPECT_EQ(probe.LastErrMsg(), "picture not ready, please decode first");

    ASSERT_TRUE(probe.Decode(-1));
    ASSERT_TRUE(probe.CopyToBitmap(bitmap));
    // The odd size 641x361 is kept exactly in the bitmap.
    EXPECT_EQ(bitmap.Width(), 641);
    EXPECT_EQ(bitmap.Height(), 361);
    // The picture's own bytes: BGR24 rows, the first pixel unchanged.
    const uint8_t* source = probe.FrameInfo().Picture.data[0];
    EXPECT_EQ(0, std::memcmp(bitmap.ScanLine(0), source, 3));
    // Row 360 is the last one; its source starts at 360 times linesize, which may be longer than
    // 641·3 = 1923 bytes, so only 1923 bytes are compared.
    EXPECT_EQ(0, std::memcmp(bitmap.ScanLine(360),
                             source + 360 * probe.FrameInfo().Picture.linesize[0], 641 * 3));
}
