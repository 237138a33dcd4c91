#pragma once
// The preview's position arithmetic: slider values, seek targets and the
// texts of the time labels. Times are microseconds.

#include <QString>
#include <cstdint>
#include <optional>

#include "player/PlayerTypes.h"

// Slider value for a reported position, or nullopt when the slider stays
// where it is (a negative position, or a duration that is unknown or 0).
std::optional<int> SliderValueAt(int64_t APTS, int64_t ADuration, int AMaxValue);
// Where a drag released at AValue seeks to; never before 0, also when the
// duration is unknown (-1).
int64_t SeekTargetOf(int64_t ADuration, int AValue, int AMaxValue);
// Seconds as "%f".
QString SecondsText(int64_t AMicroseconds);
// The duration label: seconds, or "N/A" when the duration is unknown.
QString DurationLabelText(int64_t ADuration);
// The log's name of a play state: "Play", "Pause", ...
QString PlayStateName(TPlayState AState);
