#pragma once
// The one way from the engine's and the catalogue's texts (UTF-8) to Qt texts.

#include <QString>
#include <string_view>

inline QString Utf8Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
