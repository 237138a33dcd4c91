#pragma once
// The pool of option lists: every item list that the six option combos of
// the main window and of the hidden settings form can hold.

#include <cstdint>
#include <span>
#include <string_view>

// The six option combos, in the order in which they are filled.
enum class TOptionKind : uint8_t {
    Resolution,    // bsSkinComboBox1
    VideoBitrate,  // bsSkinComboBox2
    FrameRate,     // bsSkinComboBox9
    AudioBitrate,  // bsSkinComboBox3
    SampleRate,    // bsSkinComboBox10
    Shape,         // bsSkinComboBox4, the picture shape ("视频缩放")
};
inline constexpr int OptionKindCount = 6;

// Named as the hidden form names its 50 lists; the main window calls five of
// them differently (see TCatalogueView::ListName).
enum class TOptionListId : uint8_t {
    R1,
    R2,
    R3,
    R4,
    R5,
    R6,
    R7,
    R8,
    R9,
    R10,
    R11,
    R12,
    R13,
    R14,
    R15,
    R16,
    R17,
    R18,
    R19,
    VB1,
    VB2,
    VB3,
    VB4,
    VB5,
    VB6,
    VB7,
    VB8,
    VB9,
    VB10,
    FR1,
    FR2,
    FR3,
    FR4,
    FR5,
    FR6,
    FR7,
    AB1,
    AB2,
    AB3,
    AB4,
    AB5,
    AB6,
    SR1,
    SR2,
    SR3,
    SR4,
    SR5,
    SC1,
    SC2,
    SC3,
};

struct TOptionList {
    TOptionListId Id;
    std::string_view Name;
    TOptionKind Kind;
    std::span<const std::string_view> Items;  // texts as shown, in list order
};

// The whole pool, in TOptionListId order.
std::span<const TOptionList> OptionLists();
const TOptionList& GetOptionList(TOptionListId id);
