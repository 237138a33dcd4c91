/*
 * Each action only appends its kind and argument to Calls, in call order. PowerOff also answers
 * with PowerOffResult.
 */
#include "vcl/services/RecordingSystemActions.h"

void TRecordingSystemActions::OpenFolderOrAddress(const QString& target)
{
    Calls.push_back({TKind::Open, target});
}

void TRecordingSystemActions::OpenProgramFile(const QString& relativePath)
{
    Calls.push_back({TKind::OpenProgramFile, relativePath});
}

bool TRecordingSystemActions::PowerOff()
{
    Calls.push_back({TKind::PowerOff, {}});
    return PowerOffResult;
}

void TRecordingSystemActions::PlaySound(const QString& path)
{
    Calls.push_back({TKind::PlaySound, path});
}
