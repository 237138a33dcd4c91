#pragma once
// An INI file read afresh on every call and written through a temporary file
// and a rename, so that a hand edit is seen by the next read and an
// interrupted write leaves the old file whole. Section and key names are
// compared without case; values are trimmed and at most 2047 characters long.

#include <QString>
#include <optional>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName) : FFileName(fileName) {}

    QString FileName() const { return FFileName; }

    // The key's value, or defaultValue when the file, the section or the key
    // is missing.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // The key's value, or nullopt when it is missing, empty or "Error" (the
    // program's reading convention).
    std::optional<QString> ReadValue(const QString& section, const QString& key) const;
    // Creates the file, the section and the key as needed. Raises Exception
    // "Unable to write to <file>" when the file cannot be written or a text
    // holds a line break.
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString FFileName;
};
