#pragma once
// The built-in encoder presets: named blocks of option lines ("name=value",
// one per line) for the libx264 video encoder.

#include <span>
#include <string>
#include <string_view>

struct TOptionsPreset {
    std::string Name;
    std::string Value;  // the lines, separated by line feeds
};

// The 36 built-in presets, in search order.
std::span<const TOptionsPreset> BuiltinPresets();

// The lines of the first built-in preset whose name equals AName, ignoring the
// case of ASCII letters; empty when there is none.
std::string FindBuiltinPreset(std::string_view AName);

// AText without the control characters and blanks at both ends.
std::string TrimText(std::string_view AText);
