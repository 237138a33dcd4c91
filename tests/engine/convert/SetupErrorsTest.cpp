// Conversions that cannot be set up fail with their message before any
// header is written, and leave no codec open.

#include <filesystem>
#include <functional>
#include <mutex>
#include <utility>

#include "engine/runtime/EngineStartup.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using SetupErrors = TTranscodeTest;

// Stands in for the library's av_dict_copy while installed, and runs
// BetweenReads at the first call. The set-up copies an output stream's
// metadata just before it checks the stream's settings, after it has read
// the post-hook set.
decltype(ffapi::av_dict_copy) RealDictCopy = nullptr;
std::function<void()> BetweenReads;

int DictCopyRunningBetweenReads(AVDictionary** dest, const AVDictionary* source, int flags)
{
    if (const std::function<void()> action = std::exchange(BetweenReads, nullptr))
        action();
    return RealDictCopy(dest, source, flags);
}

struct TDictCopyStandIn {
    TDictCopyStandIn()
    {
        RealDictCopy = std::exchange(ffapi::av_dict_copy, DictCopyRunningBetweenReads);
    }
    ~TDictCopyStandIn() { ffapi::av_dict_copy = RealDictCopy; }
};

TEST_F(SetupErrors, RefusedWithTheirMessage)
{
    struct TCase {
        const char* Name;
        TSetter Options;
        const char* Message;
    };
    const TCase cases[] = {
        {"maps_count",
         [](TTestTranscoder& f) {
             f.StreamMaps() = {{0, 0, 0, 0}};
         },
         "Number of stream maps must match number of output streams"},
        {"map_stream",
         [](TTestTranscoder& f) {
             f.StreamMaps() = {{0, 0, 0, 0}, {0, 5, 0, 5}};
         },
         "Could not find input stream #0.5"},
        {"map_sync",
         [](TTestTranscoder& f) {
             f.StreamMaps() = {{0, 0, 0, 0}, {0, 1, 1, 0}};
         },
         "Could not find sync stream #1.0"},
        {"map_type",
         [](TTestTranscoder& f) {
             f.StreamMaps() = {{0, 1, 0, 1}, {0, 0, 0, 0}};
         },
         "Codec type mismatch for mapping #0.1 (Audio) -> #0.0 (Video)"},
        {"copy_volume",
         [](TTestTranscoder& f) {
             f.State().Faudio_stream_copy = 1;
             f.State().Faudio_volume = 512;
         },
         "-acodec copy and -vol are incompatible (frames are not decoded)"},
        {"copy_hook",
         [](TTestTranscoder& f) {
             f.State().Fvideo_stream_copy = 1;
             f.OnCustomHook = [](TCustomFFmpeg*, TBitmap*, int, int64_t, bool&, bool&) {};
         },
         "-vcodec copy and CustomHook are incompatible (frames are not decoded)"},
        {"bad_filter", [](TTestTranscoder& f) { f.State().Fvfilters = "no_such_filter"; },
         "Error opening filters: "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestTranscoder ffmpeg;
        const std::string out = InFolder(std::string(c.Name) + ".mkv");
        RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, out, c.Options);
        EXPECT_FALSE(ffmpeg.Finished());
        EXPECT_TRUE(ffmpeg.FatalException());
        EXPECT_EQ(ffmpeg.FatalMessage().rfind(c.Message, 0), 0u) << ffmpeg.FatalMessage();
        // nothing was written, so nothing is left behind
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(SetupErrors, PostHookSetIsReadOnceForTheWholeSetUp)
{
    // The owner switches the preview on while the set-up runs: the copied
    // video is checked against the set the set-up read, so the job runs.
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("copy_switched.mkv");
    ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("mpeg4_mp2.avi"))) << ffmpeg.LastErrMsg();
    ffmpeg.State().Fvideo_stream_copy = 1;
    ASSERT_GT(ffmpeg.OpenOutputFile(out, false), 0) << ffmpeg.LastErrMsg();
    BetweenReads = [&ffmpeg] {
        std::lock_guard lock(PostHookLock());
        ffmpeg.State().FPostHooks = PostHookBit(phPreview);
    };
    {
        TDictCopyStandIn standIn;
        ffmpeg.StartConvert(false, TThreadPriority::tpNormal);
    }
    EXPECT_FALSE(BetweenReads) << "the set-up copied no metadata";
    EXPECT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
}

TEST_F(SetupErrors, TwoOutputsShareTheInputStreams)
{
    TTestTranscoder ffmpeg;
    const std::string out = InFolder("two_audio.mkv");
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, out, [](TTestTranscoder& f) {
        ASSERT_EQ(f.OpenOutputFile(
                      (std::filesystem::path(std::getenv("HOME")) / "first.mkv").string(), false),
                  1);
    });
    // two output files, each fed from the one input
    EXPECT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
    EXPECT_EQ(ScanFile(out).size(), 2u);
}

}  // namespace
