// Option combo texts into working parameters.

#include "catalogue/OptionText.h"
#include "catalogue/OptionRows.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using K = TOptionKind;

// The field a kind writes, as text (bit rates in decimal).
std::string FieldOf(K kind, const TWorkingParameters& p)
{
    // Each kind reads back exactly one field of the parameters. The two bit rates are integers, so
    // std::to_string turns them into text that compares against Expected; for example, 816000
    // becomes "816000".
    switch (kind) {
    case K::Resolution:
        return p.Video_FrameSize;
    case K::VideoBitrate:
        return std::to_string(p.Video_VideoBitrate);
    case K::FrameRate:
        return p.Video_FrameRate;
    case K::AudioBitrate:
        return std::to_string(p.Video_AudioBitrate);
    case K::SampleRate:
        return p.Video_AudioSampleRate;
    case K::Shape:
        return p.Video_FrameAspectRatio;
    }
    // Reached only for a kind value outside the six cases. The empty result cannot match any case
    // that expects a value.
    return {};
}

struct Case {
    K Kind;
    std::string_view Text;
    std::string_view Expected;
};

// Bit-rate texts are kbps, scaled by 1000 to whole bit/s, with decimals resolved: "4.75 kbps"
// gives 4750. Texts that name no value give an empty string, -1000 for a bit rate, or AUTO for the
// sample rate.
const Case Cases[] = {
    {K::Resolution, "保持原分辨率", ""},
    {K::Resolution, "该格式无视频", ""},
    {K::Resolution, "320*240", "320*240"},
    {K::FrameRate, "保持原帧速率", ""},
    {K::FrameRate, "无视频", ""},
    {K::FrameRate, "29.97", "29.97"},
    {K::VideoBitrate, "816 kbps", "816000"},
    {K::VideoBitrate, "1200 kbps", "1200000"},
    {K::VideoBitrate, "无视频", "-1000"},
    {K::AudioBitrate, "128 kbps", "128000"},
    {K::AudioBitrate, "4.75 kbps", "4750"},
    {K::AudioBitrate, "5.15 kbps", "5150"},
    {K::AudioBitrate, "10.2 kbps", "10200"},
    {K::AudioBitrate, "12.2 kbps", "12200"},
    {K::AudioBitrate, "自动音频比特率", "-1000"},
    {K::SampleRate, "自动音频采样率", "AUTO"},
    {K::SampleRate, "8000", "8000"},
    {K::Shape, "保持原视频模式", ""},
    {K::Shape, "普通视频4:3模式", "4:3"},
    {K::Shape, "宽屏视频16:9模式", "16:9"},
    {K::Shape, "宽屏视频37:20模式", "37:20"},
    {K::Shape, "宽屏视频47:20模式", "47:20"},
    {K::Shape, "无视频", ""},
};

// Every field starts from a value no case produces, so a case that writes
// the wrong field or nothing shows.
TWorkingParameters Dirty()
{
    // "old" and 7 are never produced by any case, so a field that was not written still shows its
    // starting value.
    TWorkingParameters p;
    p.Video_FrameSize = p.Video_FrameRate = p.Video_AudioSampleRate = p.Video_FrameAspectRatio =
        "old";
    p.Video_VideoBitrate = p.Video_AudioBitrate = 7;
    return p;
}

TEST(OptionText, TextsBecomeValues)
{
    for (const Case& c : Cases) {
        // Each case gets fresh parameters, so a correct write left by an earlier case cannot make
        // a later case pass.
        TWorkingParameters p = Dirty();
        ReadOptionText(c.Kind, c.Text, p);
        // Streaming the text names the failing row, since the loop hides which case it was.
        EXPECT_EQ(FieldOf(c.Kind, p), c.Expected) << c.Text;
    }
}

TEST(OptionText, AnUnknownShapeLeavesTheField)
{
    TWorkingParameters p = Dirty();
    // Both a shape text without its mode suffix and an empty text are unknown. Neither one throws,
    // and neither one touches the field.
    ReadOptionText(K::Shape, "宽屏视频16:9", p);
    ReadOptionText(K::Shape, "", p);
    EXPECT_EQ(p.Video_FrameAspectRatio, "old");
}

TEST(OptionText, EveryListItemConverts)
{
    // Each bit-rate item of the pool, decimal ones included, gives a whole
    // number of bit/s without an error.
    for (const TOptionList& list : OptionLists())
        for (std::string_view item : list.Items) {
            // Default parameters are enough here, because only the absence of an exception is
            // checked, not the values.
            TWorkingParameters p;
            EXPECT_NO_THROW(ReadOptionText(list.Kind, item, p)) << list.Name << " " << item;
        }
}

TEST(OptionText, BitRateTextsWithoutANumberAreRefused)
{
    struct Bad {
        K Kind;
        std::string_view Text;
        std::string_view Message;
    };
    // Each message quotes the number text it refused. The exception is "4.7505 kbps", where the
    // quoted value is the scaled 4750.5, because it fails only after the multiplication by 1000.
    const Bad cases[] = {
        {K::VideoBitrate, "", "'' is not a valid integer value"},
        {K::VideoBitrate, "fast kbps", "'fast' is not a valid integer value"},
        {K::VideoBitrate, "1.5 kbps", "'1.5' is not a valid integer value"},
        {K::AudioBitrate, "1.2.3 kbps", "'1.2.3' is not a valid floating point value"},
        {K::AudioBitrate, "4.7505 kbps", "'4750.5' is not a valid integer value"},
        {K::VideoBitrate, "9999999 kbps", "'9999999' is not a valid integer value"},
    };
    for (const Bad& c : cases) {
        TWorkingParameters p = Dirty();
        try {
            ReadOptionText(c.Kind, c.Text, p);
            ADD_FAILURE() << "no error for " << c.Text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        // The field still holds 7 from Dirty, so a refused text writes nothing before it throws.
        EXPECT_EQ(FieldOf(c.Kind, p), "7") << c.Text;
    }
}

TEST(OptionText, ReadingAllSixStopsAtTheFirstBadText)
{
    TWorkingParameters p = Dirty();
    // The array is indexed by kind value, so "bad" sits in the audio bit-rate slot. Reading
    // follows its own order, which writes the sample rate before the audio bit rate fails.
    std::array<std::string, OptionKindCount> texts = {"640*480", "816 kbps", "25.00",
                                                      "bad",     "44100",    "普通视频4:3模式"};
    EXPECT_THROW(ReadOptionTexts(texts, p), EConvertError);
    // Order: resolution, frame rate, video bit rate, sample rate, audio bit rate, shape.
    EXPECT_EQ(p.Video_FrameSize, "640*480");
    EXPECT_EQ(p.Video_FrameRate, "25.00");
    EXPECT_EQ(p.Video_VideoBitrate, 816000);
    EXPECT_EQ(p.Video_AudioSampleRate, "44100");
    // The audio bit rate keeps its starting 7, and the shape, read after it, keeps "old".
    EXPECT_EQ(p.Video_AudioBitrate, 7);
    EXPECT_EQ(p.Video_FrameAspectRatio, "old");

    // Only the bad slot is replaced. The second call rewrites every field and now reaches the
    // shape.
    texts[static_cast<int>(K::AudioBitrate)] = "7.95 kbps";
    ReadOptionTexts(texts, p);
    EXPECT_EQ(p.Video_AudioBitrate, 7950);
    EXPECT_EQ(p.Video_FrameAspectRatio, "4:3");
}

TEST(OptionText, DecimalItemsIgnoreTheLocale)
{
    // A locale with a decimal comma must not change how "4.75" reads.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null when the locale is not installed; the saved name is taken first so it
    // can be restored.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated here";
    int value = 0;
    EXPECT_NO_THROW(value = AudioBitrateFromText("4.75 kbps"));
    // The saved locale is restored before the value is checked, so later tests never run with a
    // decimal comma.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(value, 4750);
}

}  // namespace
