#pragma once
// What the window tells the user when option.ini could not be used as it
// stood: one sentence for each thing that happened.

#include <QString>

// A file that was no settings file, renamed as it was.
QString SetAsideNotice(const QString& fileName, const QString& setAsideAs);
// The same, when it could not be moved and stays.
QString KeptFileNotice(const QString& fileName);
// A write that did not reach the disk.
QString WriteFailedNotice(const QString& fileName);
// A value that is not text, replaced by the key's default.
QString NotTextNotice(const QString& fileName, const QString& section, const QString& key,
                      const QString& fallback);
