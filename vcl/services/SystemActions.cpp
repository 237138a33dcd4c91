/*
 * Holds one installed ISystemActions pointer, which it does not own; SystemActions() hands it out
 * and throws EAssertionFailed while none is set.
 */
#include "vcl/services/SystemActions.h"

#include "platform/Exceptions.h"

namespace {
ISystemActions* InstalledActions = nullptr;  // main thread only
}

ISystemActions& SystemActions()
{
    if (!InstalledActions)
        throw EAssertionFailed("No system actions installed");
    return *InstalledActions;
}

void SetSystemActions(ISystemActions* actions)
{
    InstalledActions = actions;
}
