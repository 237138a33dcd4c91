#pragma once
// The process-wide logger: FFmpeg's log output (through a callback installed
// in libavutil) and the engine's own messages, filtered by one level and
// delivered as whole lines, with the id of the thread that wrote them, to one
// handler.
//
// Delivery to the main thread never waits: a line from another thread is
// queued on the main-thread call queue (platform/MainThread.h) and handed to
// the handler when the main thread drains it, in the order written. So a
// thread may log while it holds a lock that the main thread is waiting for.

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/runtime/FFBaseComponent.h"
#include "platform/HandlerSlot.h"
#include "platform/Sync.h"

enum TLogLevel : int {
    llQuiet,
    llPanic,
    llFatal,
    llError,
    llWarning,
    llInfo,
    llVerbose,
    llDebug,
};

// llQuiet..llDebug give FFmpeg's -8, 0, 8 ... 48: (level - 1) * 8.
int LogLevelToAV(TLogLevel level);
// FFmpeg's level / 8 (cut toward zero) + 1, limited to llQuiet..llDebug.
TLogLevel AVLevelToLogLevel(int avLevel);

// Sender, writer's thread id (kernel tid), level, one line without its end.
using TLogEvent = std::function<void(const void* sender, uint32_t threadID, TLogLevel level,
                                     const std::string& message)>;

// The values of one delivery.
struct TLogInfo {
    const void* Sender = nullptr;
    uint32_t ThreadID = 0;
    TLogLevel LogLevel = llQuiet;
    std::string LogMsg;
};

// The pending text of each thread: what it logged since its last whole line,
// kept as bytes. Items are made on demand and kept while the program runs.
class TLogList {
public:
    // The pending text of a thread. Only that thread touches it, so it needs
    // no lock once found; the reference stays valid until Clear.
    std::string& FindOrAddItem(uint32_t threadID);
    void Clear();

private:
    std::mutex FLock;  // guards FItems (the map, not the pending texts)
    std::unordered_map<uint32_t, std::string> FItems;
};

// The line store made by the engine's start-up; null before and after.
TLogList* GlobalLogList();
void CreateGlobalLogList();
void FreeGlobalLogList();

class TFFLogger : public TFFBaseComponent {
public:
    // Raises EAssertionFailed "Allow creating only one instance of TFFLogger."
    // when a logger exists. Starts at the level FFmpeg's callback filters by.
    TFFLogger();
    ~TFFLogger() override;

    // True (the default): the handler runs on the main thread. False: on the
    // thread that logs.
    bool TriggerEventInMainThread() const { return FTriggerEventInMainThread; }
    void SetTriggerEventInMainThread(bool value) { FTriggerEventInMainThread = value; }

    TLogLevel LogLevel() const { return FLogLevel; }
    // A new level reaches FFmpeg and the callback's filter once avutil is bound.
    void SetLogLevel(TLogLevel level);

    // Set or clear (an empty function) from the main thread.
    void SetOnLog(TLogEvent handler);
    bool HasOnLog() const;

    // Hands the FFmpeg log callback to libavutil and applies the level.
    // Raises EAssertionFailed when avutil is not bound.
    void InstallAVLogCallback();

    // The transcoder's level option: a level name in any case ("quiet" ...
    // "debug") or an integer FFmpeg level. A bad text raises EConvertError
    // and leaves the level unchanged.
    void OptLogLevel(const std::string& arg);

    // An engine message. It passes when a handler is set and its level is at
    // most LogLevel, or it is llVerbose and LogLevel is above llQuiet.
    void Log(const void* sender, TLogLevel level, const std::string& message);
    // The same with printf-style text, formatted only when it passes.
    void LogFmt(const void* sender, TLogLevel level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // One whole line of FFmpeg output (the callback has filtered it).
    void DoLogFromAV(uint32_t threadID, int avLevel, const std::string& message);

private:
    bool Passes(TLogLevel level) const;
    void ApplyLogLevel();
    void Deliver(TLogInfo info);

    std::atomic<bool> FTriggerEventInMainThread{true};
    std::atomic<TLogLevel> FLogLevel;
    // The handler, shared with deliveries still queued for the main thread,
    // so that a logger gone or a handler cleared delivers nothing more.
    std::shared_ptr<THandlerSlot<TLogEvent>> FOnLog = std::make_shared<THandlerSlot<TLogEvent>>();
};

// The logger, created without owner when none exists. The engine logs through
// it; it must outlive every thread that logs.
TFFLogger& GetFFLogger();
// The current logger or null.
TFFLogger* GlobalFFLogger();
// Engine shut-down: frees the logger that GetFFLogger created, if any.
void FreeOwnedFFLogger();

// The level FFmpeg's callback filters by (initially 32, info).
int CurrentAVLogLevel();

// The callback installed in libavutil; public so that tests can drive it.
extern "C" void AVLogCallback(void* object, int level, const char* format, va_list args);
