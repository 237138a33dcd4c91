#pragma once
// The operating-system actions of the program: opening a folder or an address,
// opening a file of the program's own, powering the machine off and playing a
// sound. The executable installs the
// real form; tests install a TRecordingSystemActions.

#include <QString>

class ISystemActions {
public:
    virtual ~ISystemActions() = default;
    // Opens an existing folder in the file browser or an address (http, mailto)
    // in its default program; anything else is ignored.
    virtual void OpenFolderOrAddress(const QString& target) = 0;
    // Opens a regular file inside the program folder, named by its path
    // relative to that folder, in its default program; anything else is
    // ignored.
    virtual void OpenProgramFile(const QString& relativePath) = 0;
    // Asks the system to power off; false when it refused.
    virtual bool PowerOff() = 0;
    // Plays a sound file without waiting; silent when no player exists.
    virtual void PlaySound(const QString& path) = 0;
};

// The installed actions; raises EAssertionFailed when none is installed.
ISystemActions& SystemActions();
// Installs the actions (not owned); nullptr removes them.
void SetSystemActions(ISystemActions* actions);
