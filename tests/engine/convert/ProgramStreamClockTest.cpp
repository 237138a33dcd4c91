// MPEG program streams of the catalogue's MPEG-1, MPEG-2, SVCD, DVD and VCD
// entries: the mux rate must carry what the encoders may send, so that no
// packet is scheduled after its presentation time. The pack headers are
// read here byte by byte: every PES time stamp must lie at or after the
// clock reference (SCR) of its pack.

#include <fstream>
#include <iterator>

#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

struct TPackScan {
    int Packs = 0;
    int Stamps = 0;        // PES packets with a presentation time
    int Late = 0;          // of them, presented before their pack's SCR
    double WorstLate = 0;  // seconds
};

// A 33-bit time in the layout PTS, DTS and the MPEG-1 SCR share.
int64_t ThirtyThreeBits(const uint8_t* p)
{
    return (int64_t(p[0] >> 1 & 7) << 30) | (int64_t(p[1]) << 22) | (int64_t(p[2] >> 1) << 15) |
           (int64_t(p[3]) << 7) | (p[4] >> 1);
}

// The MPEG-2 SCR base (90 kHz).
int64_t Mpeg2Scr(const uint8_t* p)
{
    return (int64_t(p[0] & 0x38) << 27) | (int64_t(p[0] & 3) << 28) | (int64_t(p[1]) << 20) |
           (int64_t(p[2] & 0xF8) << 12) | (int64_t(p[2] & 3) << 13) | (int64_t(p[3]) << 5) |
           (p[4] >> 3);
}

// The presentation time of a PES packet at p (start code included), or -1.
int64_t PesPts(const std::vector<uint8_t>& b, size_t p, size_t end)
{
    size_t q = p + 6;
    if (q + 3 <= end && (b[q] & 0xC0) == 0x80)  // MPEG-2 header
        return (b[q + 1] & 0x80) && q + 8 <= end ? ThirtyThreeBits(&b[q + 3]) : -1;
    while (q < end && b[q] == 0xFF)  // MPEG-1: stuffing, buffer size, then the time
        ++q;
    if (q + 2 <= end && (b[q] & 0xC0) == 0x40)
        q += 2;
    return q + 5 <= end && (b[q] & 0xE0) == 0x20 ? ThirtyThreeBits(&b[q]) : -1;
}

TPackScan ScanPacks(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    TPackScan scan;
    int64_t scr = -1;
    size_t p = 0;
    while (p + 6 <= b.size()) {
        if (b[p] != 0 || b[p + 1] != 0 || b[p + 2] != 1) {
            ++p;
            continue;
        }
        const uint8_t code = b[p + 3];
        if (code == 0xBA) {
            ++scan.Packs;
            if ((b[p + 4] & 0xC0) == 0x40) {
                scr = Mpeg2Scr(&b[p + 4]);
                p += 14 + (p + 13 < b.size() ? (b[p + 13] & 7) : 0);
            } else {
                scr = ThirtyThreeBits(&b[p + 4]);
                p += 12;
            }
            continue;
        }
        if (code == 0xB9) {
            p += 4;
            continue;
        }
        const size_t end = std::min(b.size(), p + 6 + (size_t(b[p + 4]) << 8 | b[p + 5]));
        const bool stream = code == 0xBD || (code >= 0xC0 && code <= 0xEF);
        if (stream && scr >= 0) {
            const int64_t pts = PesPts(b, p, end);
            if (pts >= 0) {
                ++scan.Stamps;
                if (pts < scr) {
                    ++scan.Late;
                    scan.WorstLate = std::max(scan.WorstLate, (scr - pts) / 90000.0);
                }
            }
        }
        p = end;
    }
    return scan;
}

using ProgramStreamClock = TTranscodeTest;

}  // namespace

TEST_F(ProgramStreamClock, NoPacketIsPresentedBeforeItsPacksClockReference)
{
    const struct {
        const char* Entry;
        std::function<void(TTestTranscoder&)> Settings;  // as the catalogue row gives them
    } cases[] = {
        {"MPEG-1",
         [](TTestTranscoder& f) {
             f.SetOption("vcodec", "mpeg1video");
             f.SetOption("b", "528000");
         }},
        {"MPEG-2",
         [](TTestTranscoder& f) {
             f.SetOption("vcodec", "mpeg2video");
             f.SetOption("b", "816000");
         }},
        {"SVCD", [](TTestTranscoder& f) { f.ApplyTarget("svcd", "pal", "pal"); }},
        {"DVD", [](TTestTranscoder& f) { f.ApplyTarget("dvd", "pal", "pal"); }},
        {"VCD", [](TTestTranscoder& f) { f.ApplyTarget("vcd", "pal", "pal"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry);
        const std::string output = InFolder(std::string(c.Entry) + ".mpg");
        TTestTranscoder ffmpeg;
        RunConversion(ffmpeg, {"busy_mp2.avi"}, output, c.Settings);
        ASSERT_TRUE(ffmpeg.Finished()) << ffmpeg.FatalMessage();
        const TPackScan scan = ScanPacks(output);
        EXPECT_GT(scan.Packs, 10);
        EXPECT_GT(scan.Stamps, 100);
        EXPECT_EQ(scan.Late, 0) << "the latest by " << scan.WorstLate << " s";
    }
}
