#pragma once
// option.ini in the program folder: every key read afresh from the file,
// repaired (its default written back) when missing or not accepted, and
// written at once. Nothing is cached, except within a batch of keys, which
// reads the file once and writes it once. A write that fails (a read-only
// program folder) never raises: the value in memory is used, and the
// failure is reported once until a write succeeds. A file that is no
// settings file (a pipe, a device, a folder, one that cannot be read, more
// than 1 MiB) is set aside under another name, as it is, and a fresh one is
// written; when it cannot be moved it is left as it is and nothing is
// written. A value that is not UTF-8 text counts as missing.
//
// Each of these is reported twice: a line for the log (OnReport) and a
// sentence for the user, kept until the window takes it (TakeNotices).

#include <QString>
#include <QStringList>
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
    // Runs when a notice for the user arises.
    void SetOnNotice(std::function<void()> handler) { FOnNotice = std::move(handler); }
    // The sentences for the user not taken yet, in the order they arose.
    QStringList TakeNotices();

private:
    // Sets the file aside, with a report, when it is no settings file. False
    // when it is one that stays where it is: it is then not written.
    bool SetAsideUnusableFile() const;
    // A failed write is reported once until a write reaches the disk.
    void ReportWriteFailure(const Exception& error);
    void Report(const QString& logLine, const QString& notice) const;
    // The stored text, nullopt when missing; a value that is not text is
    // reported once per key.
    std::optional<QString> ReadText(const TSettingKey& key) const;
    template <class TWrite>
    void WriteToDisk(TWrite&& write);

    TReportEvent FOnReport;
    std::function<void()> FOnNotice;
    mutable QStringList FNotices;
    bool FWriteFailureReported = false;
    mutable bool FKeptFileReported = false;
    mutable QStringList FNotTextReported;  // "section/key" of the values reported
    std::unique_ptr<TIniFile> FBatch;      // the file read once while a batch lives
    bool FBatchWritable = true;            // its file may be written when the batch ends
    int FBatchDepth = 0;
};
