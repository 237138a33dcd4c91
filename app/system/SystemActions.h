#pragma once
// The real system actions of the executable: the desktop opens folders and
// addresses, logind powers the machine off, paplay or aplay plays sounds.

#include "vcl/SystemActions.h"

class TSystemActions : public ISystemActions {
public:
    void OpenFolderOrAddress(const QString& target) override;
    bool PowerOff() override;
    void PlaySound(const QString& path) override;
};
