#pragma once
// The engine's start-up and shut-down, and the engine-wide locks they make.
//
// The application calls EngineStartup() once, on the main thread, after
// MainThread::SetMainThread() and before any form or component exists, and
// EngineShutdown() once after the last component is gone and every worker
// has stopped (TEngineScope in main() does both). No media library is loaded
// by either: libraries are loaded when a component first needs them.
//
// Start-up: the logger's line store, the global loader, the floating-point
// environment (saved, all exceptions masked; threads started later inherit
// it), GlobalCodecLock, PostHookLock. Shut-down undoes them in reverse; the
// libraries stay loaded.

#include "platform/Sync.h"

void EngineStartup();
void EngineShutdown();
bool EngineStarted();

class TEngineScope {
public:
    TEngineScope() { EngineStartup(); }
    ~TEngineScope() { EngineShutdown(); }
    TEngineScope(const TEngineScope&) = delete;
    TEngineScope& operator=(const TEngineScope&) = delete;
};

// Serialises every opening and closing of a codec context (transcoder,
// prober, player) and the transcoder's reading of stream information.
// Raises EAssertionFailed when the engine has not been started.
TCriticalSection& GlobalCodecLock();
// Guards the preview hooks of all conversion tasks.
TCriticalSection& PostHookLock();
