#pragma once
// Open-dialog filters written in the class library's syntax
// ("text|*.a;*.b|text|*.c|") turned into Qt name filters.

#include <QString>
#include <QStringList>

// One Qt name filter per text/pattern pair: "text (*.a *.b)". A text without
// a pattern part is dropped; blanks around patterns are removed.
QStringList QtNameFilters(const QString& filter);
