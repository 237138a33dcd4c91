/*
 * Records each system action as its kind and argument in Calls, in call order, instead of
 * performing it; PowerOff answers with PowerOffResult.
 */
#include "vcl/RecordingSystemActions.h"

void TRecordingSystemActions::OpenFolderOrAddress(const QString& target)
{
    Calls.push_back({TKind::Open, target});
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
