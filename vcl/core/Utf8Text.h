#pragma once
// Catalogue texts (UTF-8 views) as Qt texts.

#include <QString>
#include <string_view>

inline QString Utf8Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
