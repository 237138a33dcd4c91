#include "engine/runtime/EngineStartup.h"

#include <memory>

#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Exceptions.h"
#include "platform/FloatControl.h"
#include "platform/MainThread.h"

namespace {

// Made and freed on the main thread while no worker runs.
std::unique_ptr<TCriticalSection> CodecLock;
std::unique_ptr<TCriticalSection> HookLock;

TCriticalSection& Started(const std::unique_ptr<TCriticalSection>& lock)
{
    if (!lock)
        throw EAssertionFailed("The engine has not been started");
    return *lock;
}

}  // namespace

void EngineStartup()
{
    if (EngineStarted())
        throw EAssertionFailed("The engine has already been started");
    CreateGlobalLogList();
    CreateGlobalFFmpegLoader();
    FloatControl::SaveAndMask();
    CodecLock = std::make_unique<TCriticalSection>();
    HookLock = std::make_unique<TCriticalSection>();
}

void EngineShutdown()
{
    if (!EngineStarted())
        return;
    HookLock.reset();
    // A holder finishes first. It may be waiting for the main thread, so the
    // main thread keeps running queued calls instead of blocking.
    MainThread::LockDraining(*CodecLock);
    CodecLock->unlock();
    CodecLock.reset();
    FloatControl::Restore();
    FreeGlobalFFmpegLoader();
    FreeGlobalLogList();
    FreeOwnedFFLogger();
}

bool EngineStarted()
{
    return CodecLock != nullptr;
}

TCriticalSection& GlobalCodecLock()
{
    return Started(CodecLock);
}

TCriticalSection& PostHookLock()
{
    return Started(HookLock);
}
