/*
 * Turns the text typed in the in-place editor into an output name, or refuses it.
 */
#include "app/editing/TypedOutputName.h"

std::optional<QString> TypedOutputName(const QString& text, const QString& ext)
{
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QChar(u'\0')))
        return std::nullopt;
    return text + ext;
}
