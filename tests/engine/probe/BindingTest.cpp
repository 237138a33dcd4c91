// A prober bound to a context opened elsewhere: it describes it from a copy
// taken when bound, never closes it, and refuses to move in it.

#include <memory>

#include "engine/common/MyUtils.h"
#include "engine/common/UnicodeProtocol.h"
#include "platform/Exceptions.h"
#include "tests/engine/probe/ProberTestSupport.h"

namespace {

// Opens a clip outside any prober and hands it to a unique_ptr with TAVInputCloser, so the test
// closes it at the end of its scope; EXPECT is used rather than ASSERT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
std::unique_ptr<AVFormatContext, TAVInputCloser> OpenElsewhere(const std::string& AClip)
{
    AVFormatContext* context = nullptr;
    const std::optional<std::string> name = ToAVFileName(ClipPath(AClip));
    EXPECT_TRUE(name.has_value());
    EXPECT_GE(OpenAVInput(&context, *name, nullptr, nullptr), 0);
    std::unique_ptr<AVFormatContext, TAVInputCloser> owner(context);
    // Stream info is read only after a successful open; a null context is returned, and the
    // caller's ASSERT_TRUE then stops the test.
    if (context) {
        EXPECT_GE(ffapi::avformat_find_stream_info(context, nullptr), 0);
    }
    return owner;
}

}  // namespace

// The same clip is loaded the usual way, and every description of the bound prober must equal that
// of the loaded one.
TEST(FileHandle, BoundContextIsDescribedAsIfLoaded)
{
    auto context = OpenElsewhere("h264_aac.mp4");
    ASSERT_TRUE(context);
    TCustomAVProbe loaded, bound;
    ASSERT_TRUE(loaded.LoadFile(ClipPath("h264_aac.mp4")));
    bound.SetFileHandle(context.get());
    EXPECT_EQ(bound.FileHandle(), context.get());
    EXPECT_EQ(bound.StreamCount(), loaded.StreamCount());
    EXPECT_EQ(bound.FirstAudioStreamIndex(), loaded.FirstAudioStreamIndex());
    EXPECT_EQ(bound.FileSize(), loaded.FileSize());
    EXPECT_EQ(bound.FileName(), ClipPath("h264_aac.mp4"));
    EXPECT_EQ(bound.FileInfoText(), loaded.FileInfoText());
    // Unbinding before the owner closes the context keeps the prober from holding a pointer to a
    // closed context.
    bound.SetFileHandle(nullptr);
}

TEST(FileHandle, DescriptionIsACopyTakenWhenBound)
{
    auto context = OpenElsewhere("h264_aac.mp4");
    ASSERT_TRUE(context);
    TCustomAVProbe probe;
    probe.SetFileHandle(context.get());
    // The owner goes on using its context; the prober does not look again.
    ASSERT_GE(ffapi::av_dict_set(&context->metadata, "title", "Changed", 0), 0);
    EXPECT_EQ(probe.FileStreamInfo().Title, "Test Title");
    EXPECT_NE(probe.FileInfoText().find("Test Title"), std::string::npos);
    // Binding again takes a fresh copy, which now holds "Changed".
    probe.SetFileHandle(context.get());
    EXPECT_EQ(probe.FileStreamInfo().Title, "Changed");
    probe.SetFileHandle(nullptr);
}

TEST(FileHandle, TagsOfTheFileRecordAndTheTimeStampLine)
{
    auto context = OpenElsewhere("mpeg4_mp2.avi");
    ASSERT_TRUE(context);
    // The tags are set before binding so that they are in the copy the prober takes.
    for (const auto& [key, value] : {std::pair{"creation_time", "2010-05-01T12:34:56.000000Z"},
                                     std::pair{"date", "2009-05-01"}, std::pair{"track", "3/12"},
                                     std::pair{"author", "Old Author"}})
        ASSERT_GE(ffapi::av_dict_set(&context->metadata, key, value, 0), 0);
    TCustomAVProbe probe;
    probe.SetFileHandle(context.get());
    const TFileStreamInfo info = probe.FileStreamInfo();
    // 1272717296 is creation_time in Unix seconds: 2010-05-01 00:00 UTC is 1272672000, plus
    // 12:34:56 (45296 s). Year comes from "date" (2009), not from creation_time, and Track is the
    // 3 of "3/12".
    EXPECT_EQ(info.TimeStamp, 1272717296);
    EXPECT_EQ(info.Year, 2009);
    EXPECT_EQ(info.Track, 3);
    EXPECT_EQ(info.Author, "Old Author");
    // The expected line is built in local time, so the test holds in any time zone; it must follow
    // the Bit Rate line directly.
    const std::string line =
        "Time Stamp: " + DateTimeText("yyyy-mm-dd hh:nn:ss", UnixTimeToLocal(1272717296)) + "\r\n";
    EXPECT_NE(probe.FileInfoText().find("\r\nBit Rate: "), std::string::npos);
    EXPECT_NE(probe.FileInfoText().find(" kb/s\r\n" + line), std::string::npos)
        << probe.FileInfoText();
    probe.SetFileHandle(nullptr);
}

TEST(FileHandle, UnbindingLeavesTheContextOpen)
{
    auto context = OpenElsewhere("mpeg4_mp2.avi");
    ASSERT_TRUE(context);
    TCustomAVProbe probe;
    probe.SetFileHandle(context.get());
    // CloseFile on a bound prober only unbinds it: the handle reads null and the stream count
    // falls back to -1.
    probe.CloseFile();
    EXPECT_EQ(probe.FileHandle(), nullptr);
    EXPECT_EQ(probe.StreamCount(), -1);

    probe.SetFileHandle(context.get());
    EXPECT_EQ(probe.StreamCount(), 2);
    probe.SetFileHandle(nullptr);
    EXPECT_EQ(probe.StreamCount(), -1);
    EXPECT_EQ(probe.VideoStreamCount(), -1);

    // Reading a packet after the prober was unbound and closed shows the context is still open and
    // usable.
    AVPacket* packet = ffapi::av_packet_alloc();
    EXPECT_GE(ffapi::av_read_frame(context.get(), packet), 0);
    ffapi::av_packet_free(&packet);
}

TEST(FileHandle, BoundContextCannotBeSeekedOrDecoded)
{
    auto context = OpenElsewhere("mpeg4_mp2.avi");
    ASSERT_TRUE(context);
    TAVProbe probe;
    probe.SetFileHandle(context.get());
    const std::string message = "file cannot be seeked, handle is readonly.";
    // try/catch rather than EXPECT_THROW, so the message can be checked and then compared with
    // LastErrMsg.
    try {
        probe.Seek(0, TSeekFlags{});
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), message);
    }
    EXPECT_EQ(probe.LastErrMsg(), message);
    // Decoding raises rather than returning false, as seeking does.
    EXPECT_THROW(probe.Decode(-1), Exception);
    EXPECT_THROW(probe.DecodeNextKeyFrame(-1), Exception);
    // Its information is still there.
    EXPECT_EQ(probe.FirstVideoStreamInfo().Width, 320);
    probe.SetFileHandle(nullptr);
}
