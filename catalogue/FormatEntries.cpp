#include "catalogue/FormatEntries.h"

#include <utility>

namespace {

// Byte offset of the n-th code point counted from the end of a UTF-8 text
// (0 when the text is shorter).
size_t OffsetFromEnd(std::string_view text, int codePoints)
{
    size_t at = text.size();
    while (codePoints > 0 && at > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            --codePoints;
    }
    return at;
}

}  // namespace

std::string ExtensionFromTitle(std::string_view title)
{
    const size_t from = OffsetFromEnd(title, 5);
    const size_t to = OffsetFromEnd(title, 1);
    const std::string_view tail = title.substr(from, to - from);

    static constexpr std::pair<std::string_view, std::string_view> Fixed[] = {
        {"lac)", ".alac"}, {"flac", ".flac"}, {"aiff", ".aiff"},
        {"mpeg", ".mpeg"}, {"*.rm", ".rm"},   {"*.ra", ".ra"},
    };
    for (const auto& [found, ext] : Fixed)
        if (tail == found)
            return std::string(ext);
    return std::string(tail);
}
