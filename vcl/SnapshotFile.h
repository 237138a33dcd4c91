#pragma once
// The open file a snapshot writer fills, closed on every path.

#include <QString>
#include <cstdio>

class TSnapshotFile {
public:
    // Raises the writers' error when the file cannot be created. A file not
    // finished is removed again.
    explicit TSnapshotFile(const QString& fileName);
    TSnapshotFile(const TSnapshotFile&) = delete;
    TSnapshotFile& operator=(const TSnapshotFile&) = delete;
    ~TSnapshotFile();

    FILE* Handle() const { return FHandle; }
    // Closes the file; raises the writers' error when data was lost.
    void Finish();
    // Raises the writers' error with the given reason.
    [[noreturn]] void Fail(const QString& reason) const;

private:
    QString FFileName;
    FILE* FHandle;
};
