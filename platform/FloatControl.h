#pragma once
// Saves the floating-point environment, masks every exception, and restores
// the saved environment at shut-down.

namespace FloatControl {
void SaveAndMask();
void Restore();
}  // namespace FloatControl
