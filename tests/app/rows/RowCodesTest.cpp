// The row format code and the row option code, both ways.

#include "app/rows/RowCodes.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Positions given in the option code's order: resolution, video bit rate,
// audio bit rate, picture shape, frame rate, sample rate.
TOptionPositions InCodeOrder(int res, int vbit, int abit, int shape, int fps, int rate)
{
    // Positions are indexed by TOptionKind, not by code order, so this helper reorders its
    // arguments into the kinds' slots.
    TOptionPositions p{};
    p[int(TOptionKind::Resolution)] = res;
    p[int(TOptionKind::VideoBitrate)] = vbit;
    p[int(TOptionKind::AudioBitrate)] = abit;
    p[int(TOptionKind::Shape)] = shape;
    p[int(TOptionKind::FrameRate)] = fps;
    p[int(TOptionKind::SampleRate)] = rate;
    return p;
}

}  // namespace

TEST(FormatCode, BothWays)
{
    struct Case {
        TFormatPosition Position;
        std::string_view Code;
    };
    // The first position plus one gives the leading digit and the second follows as two digits:
    // {1, 3} gives "2" + "03" = "203", and {3, 13} gives "413".
    const Case cases[] = {
        {{0, 0}, "100"}, {{1, 3}, "203"}, {{2, 4}, "304"}, {{3, 13}, "413"}, {{1, 14}, "214"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(FormatCode(c.Position), c.Code);
        EXPECT_EQ(DecodeFormatCode(c.Code), c.Position);
    }
}

TEST(FormatCode, TextThatIsNoNumberDecodesToNothing)
{
    // An empty or non-digit text decodes to nullopt rather than throwing.
    EXPECT_EQ(DecodeFormatCode(""), std::nullopt);
    EXPECT_EQ(DecodeFormatCode("2o3"), std::nullopt);
}

TEST(OptionCode, TwoDigitsPerListInCodeOrder)
{
    struct Case {
        TOptionPositions Positions;
        std::string_view Code;
    };
    // Two digits per list, zero-padded: (0, 3, 10, 0, 9, 4) gives "00" "03" "10" "00" "09" "04" =
    // "000310000904"; 99 is the largest value that fits.
    const Case cases[] = {
        {InCodeOrder(0, 3, 10, 0, 9, 4), "000310000904"},
        {InCodeOrder(12, 4, 10, 0, 10, 4), "120410001004"},
        {InCodeOrder(0, 0, 0, 0, 0, 0), "000000000000"},
        {InCodeOrder(99, 1, 2, 3, 4, 5), "990102030405"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(OptionCode(c.Positions), c.Code);
        EXPECT_EQ(DecodeOptionCode(c.Code), c.Positions);
    }
}

TEST(OptionCode, PatchReplacesOnlyTheListsDigits)
{
    // Each handler owns its two characters of "120410001004".
    struct Case {
        TOptionKind Kind;
        std::string_view Patched;
    };
    // Patching to 7 writes "07" at that kind's two-character offset and leaves the other ten
    // characters as they were.
    const Case cases[] = {
        {TOptionKind::Resolution, "070410001004"},   {TOptionKind::VideoBitrate, "120710001004"},
        {TOptionKind::AudioBitrate, "120407001004"}, {TOptionKind::Shape, "120410071004"},
        {TOptionKind::FrameRate, "120410000704"},    {TOptionKind::SampleRate, "120410001007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Patched);
        EXPECT_EQ(PatchOptionCode("120410001004", c.Kind, 7), c.Patched);
    }
    // A two-digit value replaces both characters: "04" becomes "15".
    EXPECT_EQ(PatchOptionCode("120410001004", TOptionKind::VideoBitrate, 15), "121510001004");
}

TEST(OptionCode, MalformedCodesAndPositions)
{
    // Decoding demands exactly 12 digits, so codes of 11 or 13 characters, a letter or a leading
    // space all give nullopt.
    for (std::string_view bad :
         {"", "12041000100", "1204100010045", "12041000100x", " 20410001004"})
        EXPECT_EQ(DecodeOptionCode(bad), std::nullopt) << bad;
    // A position of 100 or -1 does not fit two digits, so encoding fails with EAssertionFailed
    // instead of returning a wrong code.
    EXPECT_THROW(OptionCode(InCodeOrder(0, 0, 0, 0, 0, 100)), EAssertionFailed);
    EXPECT_THROW(OptionCode(InCodeOrder(-1, 0, 0, 0, 0, 0)), EAssertionFailed);
    // Patching also requires a full-length code; a four-character one raises.
    EXPECT_THROW(PatchOptionCode("1204", TOptionKind::Resolution, 1), EAssertionFailed);
}
