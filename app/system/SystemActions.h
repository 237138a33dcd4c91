#pragma once
// The real system actions of the executable: the desktop opens folders,
// addresses and the program's own files, logind powers the machine off,
// paplay or aplay plays sounds.

#include "vcl/services/SystemActions.h"

class TSystemActions : public ISystemActions {
public:
    void OpenFolderOrAddress(const QString& target) override;
    void OpenProgramFile(const QString& relativePath) override;
    bool PowerOff() override;
    void PlaySound(const QString& path) override;
};
