#pragma once
// The keys of option.ini: section, name, the default written back when the
// stored value cannot be used, and the values each key accepts.

#include <QString>

struct TSettingKey {
    const char* Section;
    const char* Name;
    // Computed on use: the default folders follow $HOME.
    QString (*Default)();
    // A stored value that is present (not empty, not "Error") but not
    // accepted counts as missing too.
    bool (*Accepts)(const QString& value);
};

namespace SettingKeys {
extern const TSettingKey OutPath;
extern const TSettingKey SetSkin;
extern const TSettingKey SnapShotDir;
extern const TSettingKey Picture;
extern const TSettingKey ThreadCount;
extern const TSettingKey AfterDone;
extern const TSettingKey ShowPreview;
extern const TSettingKey ThreadPriority;
extern const TSettingKey OverwriteFile;
}  // namespace SettingKeys

// "$HOME/Morvik视频软件/输出" and "$HOME/Morvik视频软件/快照".
QString DefaultOutputFolder();
QString DefaultSnapshotFolder();
