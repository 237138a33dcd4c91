// Matroska's own encryption of a track, read from the file's elements: the
// streams of encrypted tracks, none in a clear file or a file of another
// format, and no more than the elements hold.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/common/MatroskaEncryption.h"
#include "engine/common/UnicodeProtocol.h"
#include "tests/engine/common/FFmpegTestSupport.h"
#include "tests/fixtures/Clips.h"

namespace {

class MatroskaEncryption : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadTestLibraries(ConverterLibraries)); }
};

TEST_F(MatroskaEncryption, TheStreamsOfEncryptedTracksAreFound)
{
    const struct {
        const char* Clip;
        std::vector<int> Streams;
    } cases[] = {
        {"encrypted.webm", {0}},     // its pictures; the sound is clear
        {"subtitle_first.mkv", {}},  // three clear tracks
        {"late_sound.webm", {}},     // written by the library's muxer
        {"encrypted.mp4", {}},       // not Matroska: its packets say it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Clip);
        const std::optional<std::string> avName = ToAVFileName(ClipPath(c.Clip));
        ASSERT_TRUE(avName);
        AVFormatContext* raw = nullptr;
        ASSERT_GE(OpenAVInput(&raw, *avName, nullptr, nullptr), 0);
        const std::unique_ptr<AVFormatContext, TAVInputCloser> context(raw);
        EXPECT_EQ(MatroskaEncryptedStreams(context.get(), *avName), c.Streams);
    }
}

// The content of a Tracks element: track 1 clear, track 2 with a
// ContentEncryption (sizes of one byte).
const std::string Tracks =
    std::string("\xAE\x83\xD7\x81\x01", 5) +
    std::string("\xAE\x8C\xD7\x81\x02\x6D\x80\x86\x62\x40\x83\x50\x35\x80", 14);

// The numbers of the encrypted tracks among bytes, and of all before them.
std::vector<uint64_t> Encrypted(const std::string& bytes, std::vector<uint64_t>* all = nullptr)
{
    std::vector<uint64_t> encrypted;
    for (const TMatroskaTrack& track :
         MatroskaTracks(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        if (all)
            all->push_back(track.Number);
        if (track.Encrypted)
            encrypted.push_back(track.Number);
    }
    return encrypted;
}

TEST_F(MatroskaEncryption, TracksAreReadNoFurtherThanTheirBytes)
{
    std::vector<uint64_t> all;
    EXPECT_EQ(Encrypted(Tracks, &all), std::vector<uint64_t>{2});
    EXPECT_EQ(all, (std::vector<uint64_t>{1, 2}));
    // The encrypted track cut short, or claiming more than there is.
    all.clear();
    EXPECT_TRUE(Encrypted(Tracks.substr(0, Tracks.size() - 1), &all).empty());
    EXPECT_EQ(all, std::vector<uint64_t>{1});
    std::string longer = Tracks;
    longer[6] = '\x9F';
    EXPECT_TRUE(Encrypted(longer).empty());
    // No element at all, an ID longer than 4 bytes, a size of all ones.
    EXPECT_TRUE(Encrypted("").empty());
    EXPECT_TRUE(Encrypted(std::string("\x08\xAE\x81\x00", 4)).empty());
    EXPECT_TRUE(Encrypted(std::string("\xAE\xFF", 2) + Tracks).empty());
}

}  // namespace
