#pragma once
// Texts of a row's duration and size columns.

#include <cstdint>
#include <string>
#include <string_view>

// "hh:mm:ss" of a whole number of seconds; the hours wrap at 24.
std::string SecToDate(int64_t Sec);

// The input's duration column: SecToDate of the whole seconds, or "N/A" when
// the prober gave no duration above 0.
std::string DurationText(int64_t microseconds);

// Bytes in MiB rounded to two decimals (halves to even), in the shortest
// decimal form with the given separator, then "MB": 1572864 -> "1.5MB".
// "N/A" for a size below 0 (none known).
std::string SizeText(int64_t bytes, std::string_view decimalSeparator);
