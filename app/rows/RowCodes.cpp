/*
 * Encodes a row's combo positions into its two hidden code texts and decodes them back. The format
 * code is a plain decimal number. The option code is fixed-width, two digits per list, at offsets
 * taken from OptionCodeOrder, so encoding, decoding and patching share one layout.
 */
#include "app/rows/RowCodes.h"

#include "platform/Exceptions.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

constexpr size_t FieldWidth = 2;
// Two digits for each option kind.
constexpr size_t OptionCodeLength = FieldWidth * OptionKindCount;

// Offset of a list's two digits in the option code.
size_t FieldOffset(TOptionKind kind)
{
    const auto at = std::find(OptionCodeOrder.begin(), OptionCodeOrder.end(), kind);
    // The offset is the kind's index in OptionCodeOrder times 2; Shape is fourth, so its offset is
    // 6.
    return static_cast<size_t>(at - OptionCodeOrder.begin()) * FieldWidth;
}

std::string TwoDigits(int position)
{
    if (position < 0 || position > 99)
        throw EAssertionFailed("Option position out of range: " + std::to_string(position));
    // Position 7 gives "07", and 42 gives "42".
    return {char('0' + position / 10), char('0' + position % 10)};
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FormatCode(TFormatPosition position)
{
    // Category 2 with format 5 gives (2 + 1) * 100 + 5 = 305.
    return std::to_string((position.CategoryPosition + 1) * 100 + position.FormatPosition);
}

std::optional<TFormatPosition> DecodeFormatCode(std::string_view code)
{
    const std::optional<int> value = TryStrToInt(code);
    if (!value)
        return std::nullopt;
    const int q = *value / 100;
    // "305" gives q = 3, which means category 2 and format 5. "42" gives q = 0, which means
    // category -1 and format 42.
    return TFormatPosition{q - 1, *value - q * 100};
}

std::string OptionCode(const TOptionPositions& positions)
{
    std::string code;
    for (TOptionKind kind : OptionCodeOrder)
        code += TwoDigits(positions[static_cast<int>(kind)]);
    return code;
}

std::optional<TOptionPositions> DecodeOptionCode(std::string_view code)
{
    // The length is checked first so the fixed offsets below stay inside the text.
    if (code.size() != OptionCodeLength || !std::all_of(code.begin(), code.end(), IsDigit))
        return std::nullopt;
    TOptionPositions positions{};
    for (TOptionKind kind : OptionCodeOrder) {
        const size_t at = FieldOffset(kind);
        positions[static_cast<int>(kind)] = (code[at] - '0') * 10 + (code[at + 1] - '0');
    }
    return positions;
}

std::string PatchOptionCode(std::string_view code, TOptionKind kind, int position)
{
    if (code.size() != OptionCodeLength)
        throw EAssertionFailed("Option code of a wrong length: \"" + std::string(code) + "\"");
    // The copy keeps ten digits, and TwoDigits raises for a position outside 0..99 before anything
    // is returned.
    std::string patched(code);
    patched.replace(FieldOffset(kind), FieldWidth, TwoDigits(position));
    return patched;
}
