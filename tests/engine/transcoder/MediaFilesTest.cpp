// Reset makes an ended object usable again once the libraries are loaded, and
// clean-up closes real input and output files.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "platform/MainThread.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/engine/transcoder/FakeTranscoder.h"
#include "tests/fixtures/Clips.h"

namespace {

namespace fs = std::filesystem;

// Opens files the way the file-opening stages will and enters them.
class TFileTranscoder : public TFakeTranscoder {
public:
    // Allocates a WAV output context and opens its file for writing, so the file exists on disk. A
    // failed ASSERT leaves only this helper, not the test.
    void OpenOutput(const std::string& AFileName, bool AWriteHeader)
    {
        AVFormatContext* ctx = nullptr;
        ASSERT_GE(ffapi::avformat_alloc_output_context2(&ctx, nullptr, "wav", AFileName.c_str()),
                  0);
        ASSERT_GE(ffapi::avio_open(&ctx->pb, AFileName.c_str(), AVIO_FLAG_WRITE), 0);
        // With a header, one mono 8000 Hz 16-bit PCM stream is described and the header is written
        // and flushed, so the file has bytes on disk. Without it, the file stays empty.
        if (AWriteHeader) {
            AVStream* st = ffapi::avformat_new_stream(ctx, nullptr);
            st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
            st->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
            st->codecpar->sample_rate = 8000;
            st->codecpar->ch_layout = AV_CHANNEL_LAYOUT_MONO;
            ASSERT_GE(ffapi::avformat_write_header(ctx, nullptr), 0);
            ffapi::avio_flush(ctx->pb);
        }
        // Once entered, the transcoder holds the context, and Cleanup closes it; the test never
        // closes it itself.
        EnterOutputFile(TMediaFile{ctx, AFileName, {}});
    }
    void OpenInput(const std::string& AFileName)
    {
        AVFormatContext* ctx = nullptr;
        ASSERT_EQ(ffapi::avformat_open_input(&ctx, AFileName.c_str(), nullptr, nullptr), 0);
        EnterInputFile(TMediaFile{ctx, AFileName, {}});
    }
};

class MediaFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder under HOME, and TearDown removes it with everything in it.
        folder = fs::path(std::getenv("HOME")) / "media-files";
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(MediaFiles, ResetMakesAnEndedObjectUsableOnlyWithTheLibrariesLoaded)
{
    TTerminations terminations;
    TFileTranscoder ffmpeg;
    terminations.Attach(ffmpeg);
    ffmpeg.Body = [](TFakeTranscoder& ATranscoder) { ATranscoder.SetFinished(true); };
    ffmpeg.AddFakeFiles(1, 1);
    // A start that does not wait returns only after the body has run, so exactly one termination
    // has already been counted.
    ffmpeg.StartConvert(false, TThreadPriority::tpNormal);
    ASSERT_EQ(terminations.Count, 1);

    // runs before the libraries are first loaded
    ASSERT_FALSE(GlobalFFmpegLoader().Loaded(ConverterLibraries));
    ffmpeg.Reset();
    EXPECT_FALSE(ffmpeg.HasOptionContexts());
    ffmpeg.AddFakeFiles(1, 1);
    // Without the libraries, Reset builds no option contexts, and StartConvert returns nullptr
    // without raising any termination.
    EXPECT_EQ(ffmpeg.StartConvert(false, TThreadPriority::tpNormal), nullptr);
    EXPECT_EQ(terminations.Count, 1);

    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    ffmpeg.Reset();
    EXPECT_EQ(ffmpeg.nb_input_files(), 0);
    EXPECT_FALSE(ffmpeg.FatalException());
    EXPECT_TRUE(ffmpeg.HasOptionContexts());
    ffmpeg.AddFakeFiles(1, 1);
    TThread* worker = ffmpeg.StartConvert(true, TThreadPriority::tpNormal);
    ASSERT_NE(worker, nullptr);
    worker->Resume();
    ffmpeg.Stop(true);
    EXPECT_EQ(terminations.Count, 2);
    // the job's clean-up freed them
    EXPECT_FALSE(ffmpeg.HasOptionContexts());
}

// Cleanup closes every entered file and empties both lists. It deletes an output that got no
// bytes, keeps one with a header, and leaves the input clip in place.
TEST_F(MediaFiles, CleanupClosesFilesAndRemovesOutputsThatGotNoBytes)
{
    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    const std::string empty = (folder / "empty.wav").string();
    const std::string written = (folder / "written.wav").string();
    TFileTranscoder ffmpeg;
    ffmpeg.OpenInput(ClipPath("pcm16_stereo.wav"));
    ffmpeg.OpenOutput(empty, false);
    ffmpeg.OpenOutput(written, true);
    ASSERT_TRUE(fs::exists(empty));

    ffmpeg.Cleanup();
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_GT(fs::file_size(written), 0u);
    EXPECT_EQ(ffmpeg.nb_input_files(), 0);
    EXPECT_EQ(ffmpeg.nb_output_files(), 0);
    // the input clip is only read
    EXPECT_TRUE(fs::exists(ClipPath("pcm16_stereo.wav")));
}

}  // namespace
