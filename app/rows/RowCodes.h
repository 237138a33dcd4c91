#pragma once
// The two codes a row stores: which entry of the two catalogue combos it was
// given (format code, sub-item 8) and the positions of its six option lists
// (option code, sub-item 9). Both hold raw combo positions, not catalogue keys.

#include "catalogue/OptionLists.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Positions of the category combo (bsSkinOfficeComboBox2) and of the format
// combo (bsSkinOfficeComboBox1).
struct TFormatPosition {
    int CategoryPosition = 0;
    int FormatPosition = 0;

    bool operator==(const TFormatPosition&) const = default;
};

// (category position + 1) * 100 + format position, as decimal text.
std::string FormatCode(TFormatPosition position);
// The code divided by 100 (toward zero) is the category position + 1, the
// rest the format position. nullopt for a text that is not a whole number.
std::optional<TFormatPosition> DecodeFormatCode(std::string_view code);

// ItemIndex of each option combo, indexed by TOptionKind.
using TOptionPositions = std::array<int, OptionKindCount>;

// The lists in the order of the option code's two-digit fields: resolution,
// video bit rate, audio bit rate, picture shape, frame rate, sample rate. A
// restore sets the lists in this order too.
inline constexpr std::array<TOptionKind, OptionKindCount> OptionCodeOrder = {
    TOptionKind::Resolution, TOptionKind::VideoBitrate, TOptionKind::AudioBitrate,
    TOptionKind::Shape,      TOptionKind::FrameRate,    TOptionKind::SampleRate,
};

// Twelve digits, two per list in OptionCodeOrder, "0" before a position below
// 10. A position outside 0..99 raises EAssertionFailed.
std::string OptionCode(const TOptionPositions& positions);
// nullopt unless the text is exactly twelve decimal digits.
std::optional<TOptionPositions> DecodeOptionCode(std::string_view code);
// The code with one list's two digits replaced; the other ten stay. A code
// that is not twelve characters long raises EAssertionFailed.
std::string PatchOptionCode(std::string_view code, TOptionKind kind, int position);
