// Inputs open through our own I/O: local files by either name ("file:" or,
// when the locale cannot hold the name, "unicode:utf8:") and registered
// streams ("stream:"). Nothing but local files can be opened.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/common/ErrorCodes.h"
#include "engine/common/MediaOwners.h"
#include "engine/common/UnicodeProtocol.h"
#include "tests/engine/common/FFmpegTestSupport.h"
#include "tests/engine/common/ScopedLocale.h"
#include "tests/engine/support/MemoryStream.h"
#include "tests/fixtures/Clips.h"
#include "tests/hostile/ZeroRuns.h"

namespace fs = std::filesystem;

namespace {

class CustomIO : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }

    // Opens the name as the engine does and counts its streams; -1 on failure.
    static int StreamCount(const std::string& fileName, int* error = nullptr,
                           std::string* shown = nullptr)
    {
        const std::optional<std::string> avName = ToAVFileName(fileName);
        if (!avName)
            return -1;
        AVFormatContext* context = nullptr;
        const int err = OpenAVInput(&context, *avName, nullptr, nullptr);
        if (error)
            *error = err;
        if (err < 0)
            return -1;
        std::unique_ptr<AVFormatContext, TAVInputCloser> owner(context);
        if (ffapi::avformat_find_stream_info(context, nullptr) < 0)
            return -1;
        if (shown)
            *shown = FromAVFileName(context->url);
        return static_cast<int>(context->nb_streams);
    }

    static std::string Home() { return std::getenv("HOME"); }
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST_F(CustomIO, NamesOutsideTheLocaleOpenThroughUnicode)
{
    ScopedLocale latin1("de_DE.ISO-8859-1");
    ASSERT_TRUE(latin1.Active());
    const std::string chinese = ClipPath("中文 名字:1.avi");
    ASSERT_TRUE(IsUnicodeURL(ToAVFileName(chinese).value_or("")));
    std::string shown;
    EXPECT_EQ(StreamCount(chinese, nullptr, &shown), 2);
    EXPECT_EQ(shown, chinese);

    // A long name is handed on whole: nested folders of 198-byte names.
    std::string folder = Home();
    while (folder.size() < 1800) {
        folder += "/";
        for (int i = 0; i < 66; ++i)
            folder += "视";
    }
    fs::create_directories(folder);
    const std::string longName = folder + "/Müller 视频.wav";
    fs::copy_file(ClipPath("pcm16_stereo.wav"), longName);
    ASSERT_GT(longName.size(), 1800u);
    EXPECT_EQ(StreamCount(longName, nullptr, &shown), 1);
    EXPECT_EQ(shown, longName);

    int error = 0;
    EXPECT_EQ(StreamCount(Home() + "/没有.avi", &error), -1);
    EXPECT_EQ(AVErrorMessage("没有.avi", error), "没有.avi: No such file or directory");
}

TEST_F(CustomIO, LocalNamesOpenThroughTheFileProtocol)
{
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Active());
    for (const char* clip : {"空格 file.mp4", "中文 名字:1.avi"}) {
        const std::string name = ClipPath(clip);
        EXPECT_EQ(ToAVFileName(name).value_or("").rfind("file:/", 0), 0u) << clip;
        std::string shown;
        EXPECT_EQ(StreamCount(name, nullptr, &shown), 2) << clip;
        EXPECT_EQ(shown, name);
    }
    // A relative name is made absolute, so the current folder cannot change it.
    const fs::path previous = fs::current_path();
    fs::current_path(ClipPath(""));
    EXPECT_EQ(StreamCount("pcm16_stereo.wav"), 1);
    fs::current_path(previous);
}

TEST_F(CustomIO, NoNetworkAndNoPipes)
{
    for (const char* name : {"http://127.0.0.1:9/clip.avi", "tcp://127.0.0.1:9",
                             "udp://127.0.0.1:9", "pipe:0", "rtp://127.0.0.1:9"}) {
        int error = 0;
        EXPECT_EQ(StreamCount(name, &error), -1) << name;
        // Refused by the whitelist before any connection is tried.
        EXPECT_EQ(error, AVERROR(EINVAL)) << name;
    }
}

TEST_F(CustomIO, WritingReadingAndSizeThroughUnicode)
{
    ScopedLocale latin1("de_DE.ISO-8859-1");
    ASSERT_TRUE(latin1.Active());
    const std::string path = Home() + "/写入.bin";
    std::ofstream(path) << std::string(100, 'x');  // emptied by opening for writing
    const std::string avName = ToAVFileName(path).value_or("");
    ASSERT_TRUE(IsUnicodeURL(avName));

    AVIOContext* pb = nullptr;
    ASSERT_EQ(OpenAVOutput(&pb, avName, AVIO_FLAG_WRITE), 0);
    const std::string text = "hello world";
    ffapi::avio_write(pb, reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    ASSERT_EQ(ffapi::avio_seek(pb, 0, SEEK_SET), 0);
    ffapi::avio_w8(pb, 'J');
    EXPECT_EQ(CloseAVOutput(&pb), 0);
    EXPECT_EQ(pb, nullptr);
    EXPECT_EQ(ReadAll(path), "Jello world");

    ASSERT_EQ(OpenAVOutput(&pb, avName, AVIO_FLAG_READ), 0);
    unsigned char head[5] = {};
    ASSERT_EQ(ffapi::avio_read(pb, head, 5), 5);
    EXPECT_EQ(ffapi::avio_size(pb), 11);
    EXPECT_EQ(ffapi::avio_seek(pb, 0, SEEK_CUR), 5) << "the size query does not move";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 5), "Jello");
    EXPECT_EQ(CloseAVOutput(&pb), 0);

    const std::string missing = ToAVFileName(Home() + "/没有/写入.bin").value_or("");
    EXPECT_EQ(OpenAVOutput(&pb, missing, AVIO_FLAG_WRITE), AVERROR(ENOENT));
    EXPECT_EQ(OpenAVOutput(&pb, ToAVFileName(Home() + "/没有.bin").value_or(""), AVIO_FLAG_READ),
              AVERROR(ENOENT));
}

TEST_F(CustomIO, RegisteredStreamsOpenByName)
{
    MemoryStream stream(ReadAll(ClipPath("pcm16_stereo.wav")));
    const std::string name = StreamURL(stream, "clip");
    EXPECT_EQ(ToAVFileName(name), name);
    int error = 0;
    EXPECT_EQ(StreamCount(name, &error), -1) << "not registered yet";
    EXPECT_EQ(error, AVERROR(ENOENT));

    RegisterAVStream(stream);
    EXPECT_EQ(StreamCount(name), 1);
    UnregisterAVStream(stream);
    EXPECT_EQ(StreamCount(name), -1);
    EXPECT_EQ(StreamCount("stream:12345:clip"), -1);
}

// A stream opened twice at once (an input read again to measure it while
// it converts) reads the same packets in each opening, turn by turn, from
// its start wherever the caller left it.
TEST_F(CustomIO, EachOpeningOfAStreamReadsFromItsOwnPlace)
{
    MemoryStream stream(ReadAll(ClipPath("mpeg4_mp2.avi")));
    stream.Seek(1000, SEEK_SET);
    TAVStreamRegistration registration(stream);
    const std::string name = StreamURL(stream, "clip.avi");
    std::unique_ptr<AVFormatContext, TAVInputCloser> inputs[2];
    for (auto& input : inputs) {
        AVFormatContext* context = nullptr;
        ASSERT_EQ(OpenAVInput(&context, name, nullptr, nullptr), 0);
        input.reset(context);
    }
    TAVPacketPtr packets[2] = {TAVPacketPtr(ffapi::av_packet_alloc()),
                               TAVPacketPtr(ffapi::av_packet_alloc())};
    int count = 0;
    for (;; ++count) {
        const int first = ffapi::av_read_frame(inputs[0].get(), packets[0].get());
        const int second = ffapi::av_read_frame(inputs[1].get(), packets[1].get());
        ASSERT_EQ(first, second) << "packet " << count;
        if (first < 0)
            break;
        ASSERT_EQ(packets[0]->pos, packets[1]->pos) << "packet " << count;
        ASSERT_EQ(packets[0]->size, packets[1]->size) << "packet " << count;
        ffapi::av_packet_unref(packets[0].get());
        ffapi::av_packet_unref(packets[1].get());
    }
    EXPECT_GT(count, 50);
}

// Reads end where the content of a local file ends: zeros inside the file
// are read, however many there are, and so are zeros at its end shorter
// than ZeroTailMinimum; longer ones end it where they begin, and its size
// is taken to end there too, whether they are a hole or written out.
TEST_F(CustomIO, ReadsEndWhereTheZerosThatEndAFileBegin)
{
    const std::string clip = ReadAll(ClipPath("pcm16_stereo.wav"));
    const auto clipSize = static_cast<int64_t>(clip.size());
    const int64_t longZeros = 2 * ZeroTailMinimum;
    const struct {
        const char* What;
        std::vector<TPiece> Pieces;
        int64_t End;
    } cases[] = {
        {"zeros inside", {{clip, longZeros}, {clip, 0}}, 2 * clipSize + longZeros},
        {"a short zero tail", {{clip, ZeroTailMinimum - 1}}, clipSize + ZeroTailMinimum - 1},
        {"a long zero tail", {{clip, longZeros}}, clipSize},
        {"zeros inside and a long tail",
         {{clip, longZeros}, {clip, longZeros}},
         2 * clipSize + longZeros},
    };
    const std::string path = Home() + "/zeros.wav";
    std::vector<unsigned char> buffer(1 << 20);
    for (const auto& c : cases) {
        for (const TZeros how : {TZeros::Sparse, TZeros::Written}) {
            SCOPED_TRACE(std::string(c.What) + ", " + ZerosName(how));
            WritePieces(path, c.Pieces, how);
            AVFormatContext* context = nullptr;
            ASSERT_EQ(OpenAVInput(&context, ToAVFileName(path).value_or(""), nullptr, nullptr), 0);
            std::unique_ptr<AVFormatContext, TAVInputCloser> owner(context);
            EndInputOpening(context);
            AVIOContext* pb = context->pb;
            EXPECT_EQ(ffapi::avio_size(pb), c.End);
            ASSERT_GE(ffapi::avio_seek(pb, 0, SEEK_SET), 0);
            int64_t read = 0;
            for (int n; (n = ffapi::avio_read(pb, buffer.data(), 1 << 20)) > 0;)
                read += n;
            EXPECT_EQ(read, c.End);
        }
    }
    std::filesystem::remove(path);
}

// A stop ends the reads at once, also while the end of written zeros is
// looked for; the limit of an opening counts all bytes read.
TEST_F(CustomIO, AStopEndsTheReadsAndAnOpeningReadsWithinItsLimit)
{
    const std::string clip = ReadAll(ClipPath("pcm16_stereo.wav"));
    const std::string path = Home() + "/download.wav";
    WritePieces(path, {{clip, 2 * ZeroTailMinimum}}, TZeros::Written);
    const std::string name = ToAVFileName(path).value_or("");

    // The first read asks once, and looking for the end asks again before
    // the first piece it reads.
    int asked = 0;
    const AVIOInterruptCB secondTime{
        [](void* asked) { return static_cast<int>(++*static_cast<int*>(asked) >= 2); }, &asked};
    const int64_t before = BytesReadByProcess();
    AVFormatContext* stopped = nullptr;
    EXPECT_LT(OpenAVInput(&stopped, name, nullptr, nullptr, &secondTime), 0);
    EXPECT_EQ(stopped, nullptr);
    EXPECT_LT(BytesReadByProcess() - before, ZeroTailMinimum / 4);

    AVFormatContext* context = nullptr;
    ASSERT_EQ(OpenAVInput(&context, name, nullptr, nullptr), 0);
    std::unique_ptr<AVFormatContext, TAVInputCloser> owner(context);
    AVIOContext* pb = context->pb;
    const auto readToEnd = [pb] {
        std::vector<unsigned char> buffer(1 << 20);
        int64_t read = 0;
        for (int n; (n = ffapi::avio_read(pb, buffer.data(), 1 << 20)) > 0;)
            read += n;
        return read;
    };
    ASSERT_GE(ffapi::avio_seek(pb, 0, SEEK_SET), 0);
    LimitInputReads(context, {1000});
    EXPECT_EQ(readToEnd(), 1000);
    ASSERT_GE(ffapi::avio_seek(pb, 0, SEEK_SET), 0);
    EXPECT_EQ(readToEnd(), 0) << "a seek does not renew the bytes";
    LimitInputReads(context, {});
    EXPECT_EQ(readToEnd(), static_cast<int64_t>(clip.size()));

    // Opened again, the file is known: its zeros are not read again.
    const int64_t known = BytesReadByProcess();
    AVFormatContext* again = nullptr;
    ASSERT_EQ(OpenAVInput(&again, name, nullptr, nullptr), 0);
    CloseAVInput(&again);
    EXPECT_LT(BytesReadByProcess() - known, ZeroTailMinimum / 4);
    std::filesystem::remove(path);
}
