// Opening files: what a bad, missing or unreadable input reports, with its
// kind, a MIDI file told by its header, forced formats, and names with
// blanks, ":" and Chinese characters.

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "engine/common/ErrorCodes.h"
#include "tests/engine/probe/ProberTestSupport.h"
#include "tests/fixtures/RealMedia.h"

// Each case first loads a good clip, so the failing load must also drop that file: the stream
// count goes back to -1 and the handle to null. The message is AVErrorMessage of the path and the
// code, and the code is kept as given.
TEST(LoadFile, UnreadableInputsReportTheFileAndTheReason)
{
    const struct {
        std::string Path;
        int Error;
    } cases[] = {
        {ClipPath("text.avi"), AVERROR_INVALIDDATA},
        {ClipPath("empty.avi"), AVERROR_INVALIDDATA},
        {ClipPath("no such file.avi"), AVERROR(ENOENT)},
        {ClipPath(""), AVERROR_NOT_REGULAR_FILE},  // a folder
        // Refused whole rather than cut to a name that might exist.
        {ClipPath(std::string(3000, 'a') + ".avi"), AVERROR(ENAMETOOLONG)},
    };
    TCustomAVProbe probe;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_mp2.avi")));
        // Clearing the shared log here leaves only the failing load's lines, so the one-line check
        // below counts nothing from the good load.
        TProberEnvironment::Log.Clear();
        EXPECT_FALSE(probe.LoadFile(c.Path));
        EXPECT_EQ(probe.LastErrMsg(), AVErrorMessage(c.Path, c.Error));
        EXPECT_EQ(probe.LastErrCode(), c.Error);
        EXPECT_EQ(probe.StreamCount(), -1);
        EXPECT_EQ(probe.FileHandle(), nullptr);
        const std::vector<TLogInfo> lines = TProberEnvironment::Log.Lines();
        // A failed open logs exactly once, at error level, with the same text that LastErrMsg
        // returns.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].LogMsg, probe.LastErrMsg());
        EXPECT_EQ(lines[0].LogLevel, llError);
    }
    // Pins the message format (the path, ": ", then the system text for the code), so the
    // comparisons in the loop above are checked against real text and not only against
    // AVErrorMessage itself.
    EXPECT_EQ(AVErrorMessage(ClipPath("no such file.avi"), AVERROR(ENOENT)),
              ClipPath("no such file.avi") + ": No such file or directory");
}

// The library has no MIDI reader. A MIDI file, whatever its name, is refused
// as one; a file that is not MIDI keeps the library's reason, also under a
// MIDI file's name.
TEST(LoadFile, AMidiFileIsRefusedAsMidiByItsHeader)
{
    namespace fs = std::filesystem;
    const std::string midi = RealMediaPath("midi/Twinkle.mid");
    // Both copies go under HOME: MIDI content under an .mp3 name, and text content under a .mid
    // name. The result must follow the content, not the extension.
    const fs::path home = std::getenv("HOME");
    const std::string renamed = (home / "twinkle.mp3").string();
    const std::string notMidi = (home / "notes.mid").string();
    fs::copy_file(midi, renamed, fs::copy_options::overwrite_existing);
    fs::copy_file(ClipPath("text.avi"), notMidi, fs::copy_options::overwrite_existing);
    const std::pair<std::string, int> cases[] = {
        {midi, AVERROR_MIDI_FILE}, {renamed, AVERROR_MIDI_FILE}, {notMidi, AVERROR_INVALIDDATA}};
    TCustomAVProbe probe;
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(probe.LoadFile(path));
        EXPECT_EQ(probe.LastErrMsg(), AVErrorMessage(path, error));
        EXPECT_EQ(probe.LastErrCode(), error);
    }
    // The MIDI code's message names MIDI, so a caller can tell it apart from the generic
    // invalid-data reason.
    EXPECT_NE(AVErrorMessage(midi, AVERROR_MIDI_FILE).find("MIDI"), std::string::npos);
}

TEST(LoadFile, AStopFlagEndsTheLoadOnceSet)
{
    TCustomAVProbe probe;
    // The flag is already set before the first load, which therefore ends with AVERROR_EXIT. After
    // it is cleared, the same probe loads the clip, so a stop does not block later loads.
    std::atomic<bool> stop{true};
    probe.SetStopFlag(&stop);
    const std::string clip = ClipPath("mpeg4_mp2.avi");
    EXPECT_FALSE(probe.LoadFile(clip));
    EXPECT_EQ(probe.LastErrMsg(), AVErrorMessage(clip, AVERROR_EXIT));
    stop = false;
    EXPECT_TRUE(probe.LoadFile(clip)) << probe.LastErrMsg();
}

TEST(LoadFile, UnknownFormatNameClosesThePreviousFileSilently)
{
    TCustomAVProbe probe;
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_mp2.avi")));
    TProberEnvironment::Log.Clear();
    // An unknown forced format fails before any open. It logs nothing, and the stream count of -1
    // shows that the earlier file was closed anyway.
    EXPECT_FALSE(probe.LoadFile(ClipPath("mpeg4_mp2.avi"), "nosuchformat"));
    EXPECT_EQ(probe.LastErrMsg(), "Unknown input format: nosuchformat");
    EXPECT_TRUE(TProberEnvironment::Log.Lines().empty());
    EXPECT_EQ(probe.StreamCount(), -1);
}

TEST(LoadFile, ForcedFormatIsKeptAndSuccessKeepsTheLastMessage)
{
    TCustomAVProbe probe;
    EXPECT_FALSE(probe.LoadFile(ClipPath("text.avi")));
    const std::string failure = probe.LastErrMsg();
    ASSERT_TRUE(probe.LoadFile(ClipPath("mpeg4_mp2.avi"), "avi"));
    EXPECT_EQ(probe.ForceFormat(), "avi");
    // A successful load does not reset LastErrMsg, so the failure text from the first load is
    // still there.
    EXPECT_EQ(probe.LastErrMsg(), failure);
    probe.CloseFile();
    // CloseFile resets the forced format to empty.
    EXPECT_EQ(probe.ForceFormat(), "");
}

TEST(LoadFile, NamesWithBlanksColonsAndChineseOpen)
{
    // One name holds a colon and CJK characters, the other a blank. Both must open unchanged and
    // show in the first "File Name: " line of the info text, which ends in CR LF.
    for (const char* clip : {"中文 名字:1.avi", "空格 file.mp4"}) {
        SCOPED_TRACE(clip);
        TCustomAVProbe probe;
        const std::string path = ClipPath(clip);
        ASSERT_TRUE(probe.LoadFile(path)) << probe.LastErrMsg();
        EXPECT_EQ(probe.FileName(), path);
        EXPECT_EQ(probe.VideoStreamCount(), 1);
        EXPECT_TRUE(probe.FileInfoText().starts_with("File Name: " + path + "\r\n"));
    }
}
