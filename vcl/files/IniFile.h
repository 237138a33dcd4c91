#pragma once
// An INI file read afresh on every call and written through a temporary file
// and a rename, so that a hand edit is seen by the next read and an
// interrupted write leaves the old file whole. Section and key names are
// compared without case; values are trimmed and at most 2047 characters long.
// Only a regular file of at most MaxFileSize bytes is read: a pipe never
// holds the reader, a device never fills its memory. Lines are kept as the
// file holds them: a value that is not UTF-8 text is read as missing and
// is never turned into other text, and the lines around a written key stay
// byte for byte.

#include <QByteArrayList>
#include <QString>
#include <optional>

class TIniFile {
public:
    static constexpr qint64 MaxFileSize = 1 << 20;

    explicit TIniFile(const QString& fileName) : FFileName(fileName) {}

    QString FileName() const { return FFileName; }

    // The file exists (links followed) but is not one to read: not a regular
    // file (a pipe, a device, a socket, a folder), larger than MaxFileSize,
    // or one this process may not read.
    static bool Unusable(const QString& fileName);
    // Renames such a file (a link itself) to "<name>.unusable", or with "-2",
    // "-3"... when that is taken; the new name, or nullopt when it stays.
    static std::optional<QString> SetAside(const QString& fileName);

    // From BeginUpdate to EndUpdate the file is read once, reads and writes
    // go to that copy, and EndUpdate writes it back once when a key changed
    // (raising as WriteString does).
    void BeginUpdate();
    void EndUpdate();

    // The key's value, or defaultValue when the file, the section or the key
    // is missing, or its value is not UTF-8 text.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // The key's value, or nullopt when it is missing, empty, "Error" (the
    // program's reading convention) or not UTF-8 text; notText tells the
    // last apart.
    std::optional<QString> ReadValue(const QString& section, const QString& key,
                                     bool* notText = nullptr) const;
    // Creates the file, the section and the key as needed; the file keeps its
    // permissions, with its owner's right to read and write it. Raises
    // Exception "Unable to write to <file>" when the file cannot be written,
    // a text holds a line break, or the file would grow past MaxFileSize.
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString FFileName;
    std::optional<QByteArrayList> FLines;  // the copy while updating
    bool FChanged = false;
};
