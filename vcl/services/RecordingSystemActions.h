/*
 * Tests read Calls after the code has run. The defaulted == on TCall lets them compare it with an
 * expected vector, and PowerOffResult chooses what PowerOff reports.
 */
#pragma once
// System actions that only record what was asked (for tests).

#include <QString>
#include <vector>

#include "vcl/services/SystemActions.h"

class TRecordingSystemActions : public ISystemActions {
public:
    enum class TKind { Open, OpenProgramFile, PowerOff, PlaySound };
    struct TCall {
        TKind Kind;
        QString Argument;
        bool operator==(const TCall&) const = default;
    };

    void OpenFolderOrAddress(const QString& target) override;
    void OpenProgramFile(const QString& relativePath) override;
    bool PowerOff() override;
    void PlaySound(const QString& path) override;

    std::vector<TCall> Calls;
    bool PowerOffResult = true;
};
