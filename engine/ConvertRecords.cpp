/*
 * Resets input and output option records to their defaults and splits an option text into
 * name/value lines. CR, LF, CRLF and the literal marker "<CRLF>" each end a line, and the whole
 * text is trimmed first.
 */
#include "engine/ConvertRecords.h"

extern "C" {
#include <libavutil/avutil.h>
}

// The build fails if the records' no-time value ever differs from AV_NOPTS_VALUE.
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
bool IsTrimmed(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsTrimmed(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<TOptionLine> SplitOptionText(std::string_view AText)
{
    static constexpr std::string_view kLineMarker = "<CRLF>";
    const std::string_view text = Trim(AText);

    std::vector<TOptionLine> lines;
    std::string line;
    auto endLine = [&] {
        const auto eq = line.find('=');
        // Without "=", the whole line is the name and the value is empty; only the first "="
        // splits, so "a=b=c" gives "a" and "b=c".
        if (eq == std::string::npos)
            lines.emplace_back(line, std::string());
        else
            lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        line.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\r') {
            // CRLF counts as one break, but "\r\r" is two and yields an empty line between them.
            i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            endLine();
        } else if (text[i] == '\n') {
            ++i;
            endLine();
        } else if (text.substr(i, kLineMarker.size()) == kLineMarker) {
            i += kLineMarker.size();
            endLine();
        } else {
            line += text[i++];
        }
    }
    // An empty or all-blank text yields no lines. "a\n" yields one line because trimming drops the
    // LF, while "a<CRLF>" yields "a" and then an empty line, since the marker is not trimmed.
    if (!text.empty())
        endLine();
    return lines;
}
