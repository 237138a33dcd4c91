// An output over an existing file: the file keeps its bytes until the task
// ends well, and takes the new ones then; a stopped task keeps it too. A disk
// that fills before the header or while the index is written, or an encoder
// that fails, fails the task with its message and leaves neither a cut file
// nor a temporary one.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "engine/probe/AVProbe.h"
#include "tests/engine/support/NewFileForm.h"
#include "tests/fixtures/Clips.h"
#include "tests/hostile/ConversionRun.h"

namespace fs = std::filesystem;

namespace {

// Writes of this process beyond ABytes of a file fail with EFBIG, as on a
// full disk (the signal such a write raises is ignored).
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t ABytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = ABytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~TFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &FOld); }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld{};
};

constexpr const char* OldBytes = "the bytes of the file that was there before";

// A folder of its own holding AName with OldBytes.
std::string OldFileIn(const std::string& AFolder, const std::string& AName)
{
    fs::create_directories(HomeFile(AFolder));
    const std::string path = HomeFile(AFolder) + "/" + AName;
    std::ofstream(path, std::ios::binary) << OldBytes;
    return path;
}

// An output's name, whose extension gives the container, and the sound
// encoder it takes beside MPEG-4 video.
struct TContainerCase {
    const char* Name;
    const char* AudioCodec;
};

TOutputOptions ReplacedOptions(const char* AAudioCodec)
{
    TOutputOptions options;
    options.VideoCodec = "mpeg4";
    options.AudioCodec = AAudioCodec;
    return options;
}

// The task of ACase over an old file in AFolder, run while no file of the
// process may grow past ABytes; its end.
TTerminateInfo RunOverAnOldFile(const TContainerCase& ACase, const std::string& AFolder,
                                rlim_t ABytes)
{
    TConversionRun run;
    EXPECT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), OldFileIn(AFolder, ACase.Name),
                        ReplacedOptions(ACase.AudioCodec)))
        << run.LastErrMsg();
    const TFileSizeLimit limit(ABytes);
    return run.Run();
}

void ExpectTheOldFileAlone(const std::string& AFolder, const std::string& AName)
{
    EXPECT_EQ(BytesOf(HomeFile(AFolder) + "/" + AName), OldBytes);
    EXPECT_EQ(NamesIn(HomeFile(AFolder)), std::set<std::string>{AName});
}

}  // namespace

TEST(ReplacedOutputs, TheNewFileTakesTheOldOnesPlaceWhenTheTaskEndsWell)
{
    const std::string target = OldFileIn("well", "real.avi");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = HomeFile("well") + "/link.avi";
    fs::create_symlink(target, link);

    TConversionRun run;
    ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), link, ReplacedOptions("mp2")))
        << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Finished) << info.ExceptionMsg;

    // Written through the link into the file it leads to, with its permissions.
    EXPECT_TRUE(fs::is_symlink(link));
    TAVProbe probe;
    EXPECT_TRUE(probe.LoadFile(target)) << probe.LastErrMsg();
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(NamesIn(HomeFile("well")), (std::set<std::string>{"real.avi", "link.avi"}));
}

TEST(ReplacedOutputs, ADiskFullWhileTheIndexIsWrittenFailsTheTask)
{
    const TContainerCase cases[] = {{"out.avi", "mp2"}, {"out.mp4", "aac"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The size of the whole output, converted once without a limit.
        const std::string whole = HomeFile(std::string("whole_") + c.Name);
        {
            TConversionRun run;
            ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), whole, ReplacedOptions(c.AudioCodec)));
            ASSERT_TRUE(run.Run().Finished);
        }
        const std::string folder = std::string("full_") + c.Name;
        // The index and the last buffered bytes no longer fit.
        const TTerminateInfo info = RunOverAnOldFile(c, folder, fs::file_size(whole) - 512);
        EXPECT_FALSE(info.Finished);
        EXPECT_TRUE(info.Exception);
        EXPECT_EQ(info.ExceptionMsg, "av_write_trailer(): File too large");
        ExpectTheOldFileAlone(folder, c.Name);
    }
}

TEST(ReplacedOutputs, AStoppedTaskKeepsAnEarlierFileAndOtherwiseItsPart)
{
    for (const bool hidden : NewFileForms) {
        for (const bool earlier : {true, false}) {
            SCOPED_TRACE(std::string(NewFileFormName(hidden)) +
                         (earlier ? ", over an earlier file" : ", a new file"));
            const TNewFileForm form(hidden);
            const std::string folder = std::string("stopped_") + (hidden ? "hidden" : "unnamed") +
                                       (earlier ? "_over" : "_new");
            fs::create_directories(HomeFile(folder));
            const std::string target =
                earlier ? OldFileIn(folder, "out.avi") : HomeFile(folder) + "/out.avi";
            TConversionRun run;
            ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), target, ReplacedOptions("mp2")))
                << run.LastErrMsg();
            run.AtFirstProgress([&] { run.Component.Stop(false); });
            const TTerminateInfo info = run.Run();
            EXPECT_FALSE(info.Finished);
            EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
            if (earlier) {
                EXPECT_TRUE(BytesOf(target) == OldBytes) << "the earlier file is kept";
            } else {
                TAVProbe probe;
                EXPECT_TRUE(probe.LoadFile(target)) << probe.LastErrMsg();
            }
            EXPECT_EQ(NamesIn(HomeFile(folder)), std::set<std::string>{"out.avi"});
        }
    }
}

TEST(ReplacedOutputs, ADiskFullBeforeTheHeaderFailsTheTaskWithTheSystemsReason)
{
    const TContainerCase cases[] = {{"out.avi", "mp2"}, {"out.mkv", "mp2"}, {"out.mp4", "aac"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = std::string("header_") + c.Name;
        const TTerminateInfo info = RunOverAnOldFile(c, folder, 0);
        EXPECT_TRUE(info.Exception);
        EXPECT_EQ(info.ExceptionMsg, "Could not write header for output file #0: File too large");
        ExpectTheOldFileAlone(folder, c.Name);
    }
}

TEST(ReplacedOutputs, AFailureInTheEncoderLeavesTheOldFile)
{
    // The second cue is longer than an encoded subtitle may be; the first is
    // written by then.
    const std::string target = OldFileIn("encoder", "out.mkv");
    TConversionRun run;
    ASSERT_TRUE(run.Add(ClipPath("huge_cue.srt"), target, TOutputOptions{})) << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_FALSE(info.Finished);
    EXPECT_TRUE(info.Exception);
    EXPECT_EQ(info.ExceptionMsg, "Subtitle encoding failed");
    EXPECT_EQ(BytesOf(target), OldBytes);
    EXPECT_EQ(NamesIn(HomeFile("encoder")), std::set<std::string>{"out.mkv"});
}

TEST(ReplacedOutputs, AMuxerThatReadsItsOutputAgainReadsTheNewFile)
{
    // mov's faststart moves the index to the front: it reads the file back
    // by its name and writes the media data again behind the index.
    const auto mediaData = [](const std::string& APath) {
        const std::string bytes = BytesOf(APath);
        const size_t box = bytes.find("mdat");
        if (box == std::string::npos || box < 4)
            return std::string();
        const auto byte = [&](size_t AIndex) { return static_cast<uint8_t>(bytes[AIndex]); };
        const size_t size =
            size_t(byte(box - 4)) << 24 | byte(box - 3) << 16 | byte(box - 2) << 8 | byte(box - 1);
        return bytes.substr(box + 4, size - 8);
    };
    const std::string plain = HomeFile("plain.mp4");
    {
        TConversionRun run;
        ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), plain, ReplacedOptions("aac")));
        ASSERT_TRUE(run.Run().Finished);
    }
    const std::string target = OldFileIn("faststart", "out.mp4");
    TOutputOptions options = ReplacedOptions("aac");
    options.ExtOptions = "movflags=+faststart";
    TConversionRun run;
    ASSERT_TRUE(run.Add(ClipPath("mpeg4_mp2.avi"), target, options)) << run.LastErrMsg();
    const TTerminateInfo info = run.Run();
    EXPECT_TRUE(info.Finished) << info.ExceptionMsg;
    const std::string bytes = BytesOf(target);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    EXPECT_FALSE(mediaData(plain).empty());
    EXPECT_TRUE(mediaData(target) == mediaData(plain)) << "the media data moved whole";
    EXPECT_EQ(NamesIn(HomeFile("faststart")), std::set<std::string>{"out.mp4"});
}
