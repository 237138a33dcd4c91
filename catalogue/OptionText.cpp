/*
 * Turns the option combos' shown texts into working-parameter fields. Resolution and frame-rate
 * texts are stored as strings, with keep-as-is and no-video items becoming empty; bit-rate texts
 * are cut before "kbps", trimmed, parsed and multiplied by 1000; the automatic sample-rate text
 * becomes "AUTO"; picture shapes map to ratio strings. ReadOptionTexts drives ReadOptionText over
 * all six kinds in a fixed order.
 */
#include "catalogue/OptionText.h"

#include "platform/Exceptions.h"
#include "platform/Numbers.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

std::string_view Trim(std::string_view text)
{
    // Blanks and control characters, as the class library trims.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// The number part of a bit-rate text: what stands before the first "kbps".
std::string_view KbpsNumber(std::string_view text)
{
    // No "kbps" gives an empty number, which the integer reading then refuses; "816 kbps" gives
    // "816".
    const size_t at = text.find("kbps");
    return Trim(at == std::string_view::npos ? std::string_view{} : text.substr(0, at));
}

[[noreturn]] void InvalidInteger(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// Kilobits to bits; a product beyond the integer range is refused rather
// than wrapped.
int KilobitsToBits(int64_t kilobits, std::string_view text)
{
    // Done in 64 bits so the check below sees the true product: 3000000 kbps gives 3000000000,
    // above INT_MAX, and raises.
    const int64_t bits = kilobits * 1000;
    if (bits > std::numeric_limits<int>::max() || bits < std::numeric_limits<int>::min())
        InvalidInteger(text);
    return static_cast<int>(bits);
}

}  // namespace

int VideoBitrateFromText(std::string_view text)
{
    // Checked before parsing, since this text has no number.
    if (text == "无视频")
        return NotSetBitrate;
    const std::string_view number = KbpsNumber(text);
    return KilobitsToBits(StrToInt(number), number);
}

int AudioBitrateFromText(std::string_view text)
{
    if (text == "自动音频比特率")
        return NotSetBitrate;
    const std::string_view number = KbpsNumber(text);
    // Whole numbers take the integer path with its range check.
    if (number.find('.') == std::string_view::npos)
        return KilobitsToBits(StrToInt(number), number);

    // A decimal item ("5.15 kbps"): the product is written with 15 significant
    // digits, which makes it whole again, and read back as an integer.
    const double kilobits = StrToFloat(number);
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, kilobits * 1000,
                                 std::chars_format::general, 15);
    return StrToInt(std::string_view(buffer, written.ptr - buffer));
}

void ReadOptionText(TOptionKind kind, std::string_view text, TWorkingParameters& params)
{
    switch (kind) {
    case TOptionKind::Resolution:
        // Verbatim W*H text, or empty for the keep-as-is and no-video items.
        params.Video_FrameSize =
            (text == "保持原分辨率" || text == "该格式无视频") ? std::string() : std::string(text);
        break;
    case TOptionKind::FrameRate:
        params.Video_FrameRate =
            (text == "保持原帧速率" || text == "无视频") ? std::string() : std::string(text);
        break;
    case TOptionKind::VideoBitrate:
        params.Video_VideoBitrate = VideoBitrateFromText(text);
        break;
    case TOptionKind::SampleRate:
        // "AUTO" is, with the empty string, what OutputOptionsFromParameters treats as unset.
        params.Video_AudioSampleRate =
            text == "自动音频采样率" ? std::string("AUTO") : std::string(text);
        break;
    case TOptionKind::AudioBitrate:
        params.Video_AudioBitrate = AudioBitrateFromText(text);
        break;
    case TOptionKind::Shape:
        if (text == "保持原视频模式" || text == "无视频")
            params.Video_FrameAspectRatio.clear();
        else if (text == "普通视频4:3模式")
            params.Video_FrameAspectRatio = "4:3";
        else if (text == "宽屏视频16:9模式")
            params.Video_FrameAspectRatio = "16:9";
        else if (text == "宽屏视频37:20模式")
            params.Video_FrameAspectRatio = "37:20";
        else if (text == "宽屏视频47:20模式")
            params.Video_FrameAspectRatio = "47:20";
        break;
    }
}

void ReadOptionTexts(const std::array<std::string, OptionKindCount>& texts,
                     TWorkingParameters& params)
{
    // Differs from the enum order that indexes texts; an exception partway leaves earlier kinds
    // written, e.g. a bad video bit rate after resolution and frame rate were set.
    static constexpr TOptionKind Order[] = {TOptionKind::Resolution,   TOptionKind::FrameRate,
                                            TOptionKind::VideoBitrate, TOptionKind::SampleRate,
                                            TOptionKind::AudioBitrate, TOptionKind::Shape};
    for (TOptionKind kind : Order)
        ReadOptionText(kind, texts[static_cast<int>(kind)], params);
}
