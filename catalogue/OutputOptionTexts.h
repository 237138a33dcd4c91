#pragma once
// Setting texts into output record fields, the way both the add (from the
// working parameters) and Start (from a row) read them.

#include "engine/component/ConvertRecords.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Sets VideoCodec and VideoPreset: "libx264" runs with the preset
// "libx264-default", any other name (or none) with no preset.
void SetVideoCodec(std::string_view codec, TOutputOptions& options);

// The audio encoder name; "" and "AUTO" leave the choice to the engine.
std::string AudioCodecFromText(std::string_view text);

// The text as an integer, or -1 (not set) when it is one of notSet. Any
// other text that is not a whole number raises EConvertError.
int NumberFromText(std::string_view text, std::initializer_list<std::string_view> notSet);

// "vcd", "svcd", "dvd"; any other text, or none, is no target.
TOptionTargetType TargetTypeFromText(std::string_view text);
// "PAL", "NTSC"; any other text, or none, is automatic.
TOptionNormType NormTypeFromText(std::string_view text);
