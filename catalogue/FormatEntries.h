#pragma once
// Categories and format entries as the two format panels show them.

#include <span>
#include <string>
#include <string_view>

// One item of a format combo.
struct TFormatEntry {
    int Key;                   // catalogue key
    std::string_view Title;    // name and output pattern, e.g. "... (*.mp3)"
    std::string_view Caption;  // description shown under the title
    int ImageIndex;
};

// One item of a category combo with the entries it lists.
struct TCategoryItem {
    std::string_view Caption;
    int ImageIndex;
    int CategoryNumber;
    std::span<const TFormatEntry> Entries;  // by format index
};

// The main window's category combo, by position.
std::span<const TCategoryItem> MainCategories();
// The hidden form's category combo, by position (= category number).
std::span<const TCategoryItem> HiddenCategories();

// The output extension that the main window takes from an entry's title: the
// four characters before the title's last one, with a few fixed corrections
// (".alac", ".flac", ".aiff", ".mpeg", ".rm", ".ra").
std::string ExtensionFromTitle(std::string_view title);
