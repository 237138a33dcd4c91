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
    // The thread combo's text; written only in multi-thread mode, and never
    // read back (the combo always starts at "1").
    std::optional<QString> ThreadCount;
    TAfterDone AfterDone = TAfterDone::adOpenFolder;
    bool ShowPreview = false;
    // Stored "0" idle to "3" normal, the order of TThreadPriority.
    TThreadPriority ThreadPriority = TThreadPriority::tpNormal;
    // Stored "0" overwrite, "1" give the output a new numbered name.
    bool Overwrite = false;
};

// Reads Thread_Count, After_Done, Thread_Priority, Overwrite_File and
// Show_Preview in that order, repairing each. Without a settings file the
// defaults are written in the order WriteOptionSettings uses.
TOptionValues ReadOptionSettings(TSettings& settings);
// Writes Thread_Count (when given), After_Done, Show_Preview,
// Thread_Priority and Overwrite_File, in that order.
void WriteOptionSettings(TSettings& settings, const TOptionValues& values);
