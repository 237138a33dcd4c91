// Two-pass encoding: the first pass writes its statistics into a private
// folder, the second reads them back.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

namespace fs = std::filesystem;
using PassLog = TTranscodeTest;

TEST_F(PassLog, FirstPassWritesWhatTheSecondReads)
{
    const fs::path logs = folder / "logs";
    fs::create_directory(logs);
    // Replacing the permissions with owner_all leaves the folder at mode 0700, open to its owner
    // alone.
    fs::permissions(logs, fs::perms::owner_all, fs::perm_options::replace);
    // A planted link must be replaced, never written through.
    const fs::path victim = folder / "victim.txt";
    std::ofstream(victim) << "keep";
    // The link sits at the name the first pass writes for stream 0, so that pass must put a
    // regular file in its place.
    fs::create_symlink(victim, logs / "ffmpeg2pass-0.log");

    for (int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        TTestTranscoder ffmpeg;
        ffmpeg.State().Fpass_log_folder = logs.string();
        RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, InFolder("pass.avi"), [&](TTestTranscoder& f) {
            f.State().Faudio_disable = true;
            f.State().Fpass_log_folder = logs.string();
            // Both passes convert the same input to the same output; only the pass number differs.
            f.State().Fdo_pass = pass;
        });
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        if (pass == 1) {
            struct stat info {};
            // lstat does not follow links, so a link still in place would fail the S_ISREG check
            // instead of reporting the victim's regular file.
            ASSERT_EQ(lstat((logs / "ffmpeg2pass-0.log").c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_GT(info.st_size, 0);
        }
    }
    // The victim still reading "keep" shows that neither pass wrote through the link.
    std::ifstream in(victim);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

TEST_F(PassLog, SecondPassWithoutALogFails)
{
    const fs::path logs = folder / "empty";
    fs::create_directory(logs);
    fs::permissions(logs, fs::perms::owner_all, fs::perm_options::replace);
    TTestTranscoder ffmpeg;
    RunConversion(ffmpeg, {"mpeg4_mp2.avi"}, InFolder("pass.avi"), [&](TTestTranscoder& f) {
        f.State().Faudio_disable = true;
        f.State().Fpass_log_folder = logs.string();
        f.State().Fdo_pass = 2;
    });
    // The folder holds no log, so the second pass stops at reading ffmpeg2pass-0.log, and the
    // message names its full path.
    EXPECT_EQ(ffmpeg.FatalMessage(), "Cannot read file: Error reading log file \"" +
                                         (logs / "ffmpeg2pass-0.log").string() +
                                         "\" for pass-2 encoding");
}

}  // namespace
