#include "platform/FloatControl.h"

#include <cfenv>
#include <mutex>

namespace {
std::mutex gSavedLock;  // guards gSaved and gHaveSaved
fenv_t gSaved;
bool gHaveSaved = false;
}  // namespace

namespace FloatControl {

void SaveAndMask()
{
    std::lock_guard<std::mutex> lock(gSavedLock);
    // feholdexcept saves the environment, clears the flags and masks every
    // exception, so a division by zero gives inf instead of a trap.
    feholdexcept(&gSaved);
    gHaveSaved = true;
}

void Restore()
{
    std::lock_guard<std::mutex> lock(gSavedLock);
    if (!gHaveSaved)
        return;
    fesetenv(&gSaved);
    gHaveSaved = false;
}

}  // namespace FloatControl
