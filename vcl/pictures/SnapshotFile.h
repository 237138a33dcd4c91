#pragma once
// The open file a snapshot writer fills, closed on every path.

#include <QString>
#include <cstdio>

class TSnapshotFile {
public:
    // Creates the file; raises the writers' error when it cannot be created
    // or already exists. A file not finished is removed again.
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
