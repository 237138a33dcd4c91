#pragma once
// option.ini in the program folder: every key read afresh from the file,
// repaired (its default written back) when missing or not accepted, and
// written at once. Nothing is cached, except within a batch of keys, which
// reads the file once and writes it once. A write that fails (a read-only
// program folder) never raises: the value in memory is used, and the
// failure is reported once through OnReport until a write succeeds. A file
// that is no settings file (a pipe, a device, a folder, more than 1 MiB) is
// set aside under another name, reported, and a fresh one is written.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/settings/SettingKeys.h"

class Exception;
class TIniFile;

class TSettings {
public:
    using TReportEvent = std::function<void(const QString& message)>;

    // The keys read, repaired and written while a batch lives share one
    // reading and one writing of the file. Batches nest.
    class TBatch {
    public:
        explicit TBatch(TSettings& settings);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TSettings& FSettings;
    };

    TSettings();
    ~TSettings();

    // Full name of option.ini in the program folder.
    static QString FileName();
    static bool FileExists();

    // The stored value, or nullopt when it is missing, empty, "Error" or not
    // one the key accepts.
    std::optional<QString> Read(const TSettingKey& key) const;
    // The stored value, or the key's default, written back.
    QString ReadOrRepair(const TSettingKey& key);
    // A folder key read as ReadOrRepair; the folder is created with its
    // parents when missing (a failure to create it is not reported).
    QString ReadFolder(const TSettingKey& key);

    void Write(const TSettingKey& key, const QString& value);
    // Writes the folder only when it exists; returns whether it did.
    bool WriteExistingFolder(const TSettingKey& key, const QString& folder);

    void SetOnReport(TReportEvent handler) { FOnReport = std::move(handler); }

private:
    // Sets the file aside, with a report, when it is no settings file.
    void SetAsideUnusableFile() const;
    // A failed write is reported once until a write reaches the disk.
    void ReportWriteFailure(const Exception& error);
    template <class TWrite>
    void WriteToDisk(TWrite&& write);

    TReportEvent FOnReport;
    bool FWriteFailureReported = false;
    std::unique_ptr<TIniFile> FBatch;  // the file read once while a batch lives
    int FBatchDepth = 0;
};
