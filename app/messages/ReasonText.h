#pragma once
// A reason as the window shows it: the Chinese sentence of a common kind of
// failure, then the engine's or the system's English text; a reason of
// another kind is shown as it is. The log keeps the English alone.

#include <QString>

// kind: the code the failure came from (an AVERROR code or one of the
// engine's own, engine/common/ErrorCodes.h); 0 when none is known.
QString ReasonText(const QString& reason, int kind);
