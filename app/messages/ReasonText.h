#pragma once
// A reason as the window shows it: the engine's and the system's English
// texts of the common failures come after a Chinese sentence that says the
// same; any other reason is shown as it is. The log keeps the English alone.

#include <QString>

QString ReasonText(const QString& reason);
