#include "engine/component/ConvertRecords.h"

extern "C" {
#include <libavutil/avutil.h>
}

static_assert(NOTIME == AV_NOPTS_VALUE, "NOTIME is FFmpeg's no-timestamp value");

void InitInputOptions(TInputOptions& AOptions)
{
    AOptions = TInputOptions{};
}

void InitOutputOptions(TOutputOptions& AOptions)
{
    AOptions = TOutputOptions{};
}

namespace {

// Characters up to the blank count as white space, as the option text's
// trimming has always treated them.
bool IsTrimmed(char AChar)
{
    return static_cast<unsigned char>(AChar) <= ' ';
}

std::string_view Trim(std::string_view AText)
{
    while (!AText.empty() && IsTrimmed(AText.front()))
        AText.remove_prefix(1);
    while (!AText.empty() && IsTrimmed(AText.back()))
        AText.remove_suffix(1);
    return AText;
}

}  // namespace

std::vector<TOptionLine> SplitOptionText(std::string_view AText)
{
    static constexpr std::string_view LineMarker = "<CRLF>";
    const std::string_view text = Trim(AText);

    // Every line break and marker becomes one line feed.
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\r') {
            i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            lines += '\n';
        } else if (text.compare(i, LineMarker.size(), LineMarker) == 0) {
            i += LineMarker.size();
            lines += '\n';
        } else {
            lines += text[i++];
        }
    }

    // A line feed ends a line; it does not begin one after the last.
    std::vector<TOptionLine> result;
    for (size_t begin = 0; begin < lines.size();) {
        size_t end = lines.find('\n', begin);
        if (end == std::string::npos)
            end = lines.size();
        const std::string_view line = std::string_view(lines).substr(begin, end - begin);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            result.emplace_back(std::string(line), std::string());
        else
            result.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
        begin = end + 1;
    }
    return result;
}
