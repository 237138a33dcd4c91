// The threads a task's codecs run on: the share each codec takes, and the
// threads they make running at the task's priority.

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>

#include "engine/transcoder/CodecThreads.h"
#include "platform/Thread.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

// The kernel ids of this process's threads.
std::set<pid_t> ProcessThreads()
{
    std::set<pid_t> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            if (const int id = std::atoi(entry->d_name); id > 0)
                ids.insert(id);
        closedir(dir);
    }
    return ids;
}

struct TThreadRunning {
    int Policy = -1;
    int Nice = 0;
    bool operator==(const TThreadRunning&) const = default;
};

TThreadRunning RunningOf(pid_t AThread)
{
    errno = 0;
    return {sched_getscheduler(AThread), getpriority(PRIO_PROCESS, static_cast<id_t>(AThread))};
}

TEST(CodecThreads, ShareOfTheCoresAndEachCodecsCount)
{
    EXPECT_GE(MachineCores(), 1);
    const struct {
        int Cores, AtOnce, Share;
    } shares[] = {{8, 0, 0}, {8, 1, 0}, {8, 2, 4}, {8, 3, 2}, {8, 8, 1}, {8, 20, 1}, {1, 2, 1}};
    for (const auto& s : shares)
        EXPECT_EQ(TaskThreadShare(s.Cores, s.AtOnce), s.Share) << s.Cores << " / " << s.AtOnce;

    // Codecs that run threads take the share; the others, among them the
    // old picture encoders that refuse more than one, keep one; decoders
    // take slice threads only (MPEG-4's has frame threads alone).
    const struct {
        const char* Name;
        bool Encoder;
        bool Threaded;
    } codecs[] = {{"libx264", true, true},  {"mpeg4", true, true},   {"mpeg2video", true, true},
                  {"h264", false, true},    {"mpeg4", false, false}, {"h263", true, false},
                  {"msmpeg4", true, false}, {"wmv2", true, false},   {"flv", true, false},
                  {"libxvid", true, false}, {"aac", true, false},    {"libmp3lame", true, false},
                  {"aac", false, false},    {"mp3", false, false}};
    for (const auto& c : codecs) {
        const AVCodec* codec = c.Encoder ? ffapi::avcodec_find_encoder_by_name(c.Name)
                                         : ffapi::avcodec_find_decoder_by_name(c.Name);
        if (!codec)
            continue;  // not in this build of the libraries
        SCOPED_TRACE(testing::Message() << c.Name << (c.Encoder ? " encoder" : " decoder"));
        for (int share : {0, 1, 4})
            EXPECT_EQ(CodecThreadCount(codec, c.Encoder, share), c.Threaded ? share : 1) << share;
    }
    EXPECT_EQ(CodecThreadCount(nullptr, true, 4), 1);

    // A context takes the share unless a count was asked for; a decoder
    // slice threads only.
    const AVCodec* h264 = ffapi::avcodec_find_decoder(AV_CODEC_ID_H264);
    ASSERT_NE(h264, nullptr);
    for (const int asked : {0, 3}) {
        TCodecContextPtr context(ffapi::avcodec_alloc_context3(h264));
        ASSERT_TRUE(context);
        context->thread_count = asked;
        SetCodecThreads(*context, h264, false, 4);
        EXPECT_EQ(context->thread_count, asked ? asked : 4);
        EXPECT_EQ(context->thread_type,
                  asked ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE);
    }
}

using CodecThreadsConvert = TTranscodeTest;

// A conversion on a worker at each priority: the threads its codecs make
// (when the share or the count asked for gives them any) run at the
// worker's priority, at the normal one a step below the calling thread's,
// and the output is whole.
TEST_F(CodecThreadsConvert, CodecThreadsRunAtTheTasksPriority)
{
    const struct {
        TThreadPriority Priority;
        int Share;         // CodecThreads
        int Asked;         // Fthread_count
        bool MoreThreads;  // the codecs make threads of their own
        TThreadRunning Running;
    } cases[] = {
        {TThreadPriority::tpNormal, 0, 0, true, {SCHED_OTHER, 2}},
        {TThreadPriority::tpIdle, 3, 0, true, {SCHED_IDLE, 0}},
        {TThreadPriority::tpLowest, 0, 0, true, {SCHED_OTHER, 15}},
        {TThreadPriority::tpLower, 1, 0, false, {}},
        {TThreadPriority::tpLower, 0, 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "share " << c.Share << ", asked " << c.Asked);
        TTestTranscoder ffmpeg;
        ffmpeg.CodecThreads = c.Share;
        ffmpeg.ReportInterval = 0;
        ffmpeg.State().Fthread_count = c.Asked;
        std::mutex lock;  // guards made
        std::map<pid_t, TThreadRunning> made;
        bool seen = false;
        const std::set<pid_t> before = ProcessThreads();
        ffmpeg.OnProgress = [&](TCustomFFmpeg*, int, int, int, float, float, int64_t, int64_t,
                                int64_t) {
            std::lock_guard guard(lock);
            if (std::exchange(seen, true))
                return;
            for (pid_t id : ProcessThreads())
                if (!before.count(id) && id != gettid())
                    made[id] = RunningOf(id);
        };
        ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("h264_aac.mp4"))) << ffmpeg.LastErrMsg();
        ffmpeg.State().Fvideo_codec_name = "libx264";
        const std::string out = InFolder("threads.mp4");
        ASSERT_GT(ffmpeg.OpenOutputFile(out, false), 0) << ffmpeg.LastErrMsg();
        TThread* worker = ffmpeg.StartConvert(true, c.Priority);
        ASSERT_NE(worker, nullptr);
        worker->Resume();
        worker->WaitFor();
        EXPECT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();

        std::lock_guard guard(lock);
        ASSERT_TRUE(seen);
        EXPECT_EQ(!made.empty(), c.MoreThreads);
        for (const auto& [id, running] : made)
            EXPECT_EQ(running, c.Running) << "thread " << id;
        const auto scan = ScanFile(out);
        const TStreamScan* video = FindStream(scan, AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->Codec, "h264");
        EXPECT_NEAR(video->End - std::max(video->Start, 0.0), 2.0, 0.15);
    }
}

}  // namespace
