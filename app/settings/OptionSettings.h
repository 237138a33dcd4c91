#pragma once
// The "Options" section as the options dialog reads it at creation and
// writes it on OK.

#include <QString>
#include <optional>

#include "app/settings/Settings.h"
#include "platform/Thread.h"

// What happens when the whole list is done; stored as "0" to "3".
enum class TAfterDone { adOpenFolder, adPowerOff, adPlaySound, adNothing };

struct TOptionValues {
    // The thread combo's text, "1" to "19"; written only in multi-thread
    // mode. Read back as stored, "0" (the default) to "19".
    std::optional<QString> ThreadCount;
    TAfterDone AfterDone = TAfterDone::adOpenFolder;
    bool ShowPreview = false;
    // Stored "0" idle to "3" normal, the order of TThreadPriority.
    TThreadPriority ThreadPriority = TThreadPriority::tpNormal;
    // Stored "0" overwrite, "1" give the output a new numbered name.
    bool Overwrite = false;
};

// The thread combo's item for a stored count: "0" and "1" are the first.
int ThreadCountItem(const QString& threadCount);

// Reads Thread_Count, After_Done, Thread_Priority, Overwrite_File and
// Show_Preview in that order, repairing each. Without a settings file the
// defaults are written in the order WriteOptionSettings uses.
TOptionValues ReadOptionSettings(TSettings& settings);
// Writes Thread_Count (when given), After_Done, Show_Preview,
// Thread_Priority and Overwrite_File, in that order.
void WriteOptionSettings(TSettings& settings, const TOptionValues& values);
