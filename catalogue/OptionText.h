#pragma once
// The option combos' shown texts into working parameters (Button13Click and
// the six change handlers). Numbers are read without regard to the locale.

#include "catalogue/OptionLists.h"
#include "catalogue/WorkingParameters.h"

#include <array>
#include <string>
#include <string_view>

// Writes the working parameter of one list from the list's shown text. A
// bit-rate text without a number before "kbps" raises EConvertError; a picture
// shape text that is none of the known ones leaves the field as it is.
void ReadOptionText(TOptionKind kind, std::string_view text, TWorkingParameters& params);

// Button13Click: all six lists, given by TOptionKind, in the order resolution,
// frame rate, video bit rate, sample rate, audio bit rate, picture shape. A
// failing text ends the reading; the fields read before it keep their values.
void ReadOptionTexts(const std::array<std::string, OptionKindCount>& texts,
                     TWorkingParameters& params);

// "816 kbps" -> 816000; "无视频" -> NotSetBitrate.
int VideoBitrateFromText(std::string_view text);
// "128 kbps" -> 128000, "4.75 kbps" -> 4750; "自动音频比特率" -> NotSetBitrate.
int AudioBitrateFromText(std::string_view text);
