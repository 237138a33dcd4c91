#pragma once
// option.ini in the program folder: every key read afresh from the file,
// repaired (its default written back) when missing or not accepted, and
// written at once. Nothing is cached. A write that fails (a read-only
// program folder) never raises: the value in memory is used, and the
// failure is reported once through OnWriteFailure until a write succeeds.

#include <QString>
#include <functional>
#include <optional>

#include "app/settings/SettingKeys.h"

class TSettings {
public:
    using TWriteFailureEvent = std::function<void(const QString& message)>;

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

    void SetOnWriteFailure(TWriteFailureEvent handler) { FOnWriteFailure = std::move(handler); }

private:
    TWriteFailureEvent FOnWriteFailure;
    bool FWriteFailureReported = false;
};
