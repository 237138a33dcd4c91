// Inputs encrypted with a key the file does not hold, as the window converts
// them: CENC in MP4 (its packets say it) and Matroska's own encryption of a
// track (its elements say it, not the library) fail the task with the
// encryption's reason and leave no file; clear sound beside encrypted
// pictures still converts where only the sound is taken.

#include <filesystem>

#include "engine/common/ErrorCodes.h"
#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using EncryptedInput = TTestFolder;

constexpr int XvidAvi = 104, H264Mp4 = 1102, Mp3 = 200;

}  // namespace

TEST_F(EncryptedInput, FailsTheTaskWithTheEncryptionsReasonAndLeavesNoFile)
{
    const struct {
        const char* Clip;
        int Key;
        bool Fails;
    } cases[] = {
        {"encrypted.mp4", XvidAvi, true},  {"encrypted.mp4", H264Mp4, true},
        {"encrypted.mp4", Mp3, true},      {"encrypted.webm", XvidAvi, true},
        {"encrypted.webm", H264Mp4, true}, {"encrypted.webm", Mp3, false},
    };
    std::vector<TEntryJob> jobs;
    for (const auto& c : cases)
        jobs.push_back(NumberedEntryJob(ClipPath(c.Clip), c.Key, folder, jobs.size()));
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].Clip << " through " << cases[i].Key);
        EXPECT_EQ(std::filesystem::exists(jobs[i].Output), !cases[i].Fails);
        if (!cases[i].Fails) {
            EXPECT_TRUE(ends[i].Finished) << ends[i].Error;
            continue;
        }
        EXPECT_FALSE(ends[i].Finished);
        EXPECT_EQ(ends[i].Code, AVERROR_ENCRYPTED_STREAM) << ends[i].Error;
        EXPECT_EQ(ends[i].Error, AVErrorMessage(jobs[i].Input, AVERROR_ENCRYPTED_STREAM));
    }
}
