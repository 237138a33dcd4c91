#pragma once
// Number helpers that never depend on the process locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Rounds half to even (Delphi's Round).
int64_t Round(double value);

// Integer parsing with optional sign, surrounding blanks, and "$", "x" or "0x"
// hexadecimal. StrToInt raises EConvertError "'%s' is not a valid integer value".
std::optional<int64_t> TryStrToInt64(std::string_view text);
std::optional<int> TryStrToInt(std::string_view text);
int StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);

// Decimal floating point with "." as separator; StrToFloat raises
// EConvertError "'%s' is not a valid floating point value".
std::optional<double> TryStrToFloat(std::string_view text);
double StrToFloat(std::string_view text);
