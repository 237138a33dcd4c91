#pragma once
// The text typed into the in-place editor of a row's output name.

#include <QString>
#include <optional>

// The new output name: the typed text followed by the entry's extension; an
// extension the user typed stays in front of it. None for a text that names
// no file of the output folder: an empty one, or one holding "/" or a NUL
// character.
std::optional<QString> TypedOutputName(const QString& text, const QString& ext);
