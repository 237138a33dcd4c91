/*
 * Routes FFmpeg's log output and the engine's own messages to the one TFFLogger handler.
 * AVLogCallback filters by the atomic CurrentAVLogLevelValue, gathers each thread's text in the
 * global TLogList until a newline, and hands each whole line to DoLogFromAV. Log and LogFmt filter
 * by the logger's own level through Passes. Both paths end in Deliver, which calls the handler at
 * once or queues it for the main thread. ApplyLogLevel keeps FFmpeg's level and the callback's
 * filter equal to the logger's level once avutil is bound.
 */
#include "engine/runtime/FFmpegLogger.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/runtime/FFmpegApi.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/MainThread.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

namespace {

// Atomic because the callback reads it on whatever thread FFmpeg logs from; it is on FFmpeg's
// scale, where a larger number is more verbose.
std::atomic<int> CurrentAVLogLevelValue{AV_LOG_INFO};
std::atomic<TLogList*> LogListInstance{nullptr};
std::atomic<TFFLogger*> LoggerInstance{nullptr};

// guards OwnedLogger and the one-instance check; recursive because
// GetFFLogger constructs a logger while holding it
std::recursive_mutex LoggerCreationLock;
std::unique_ptr<TFFLogger> OwnedLogger;

// FFmpeg's buffer size for one message, prefix included.
constexpr size_t MessageBufferSize = 2048;

uint32_t CurrentThreadID()
{
    // The kernel tid differs between live threads, so it keys each thread's pending text in
    // TLogList.
    return static_cast<uint32_t>(gettid());
}

struct TLevelName {
    const char* Name;
    int AVLevel;
};
constexpr TLevelName LevelNames[] = {
    {"quiet", AV_LOG_QUIET},     {"panic", AV_LOG_PANIC},     {"fatal", AV_LOG_FATAL},
    {"error", AV_LOG_ERROR},     {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},
    {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG},
};

}  // namespace

int LogLevelToAV(TLogLevel level)
{
    // llInfo (5) gives (5 - 1) * 8 = 32, AV_LOG_INFO; llQuiet (0) gives -8.
    return (static_cast<int>(level) - 1) * 8;
}

TLogLevel AVLevelToLogLevel(int avLevel)
{
    // AV_LOG_WARNING 24 gives 24 / 8 + 1 = 4, llWarning; 56 gives 8, clamped to llDebug; -8 gives
    // 0, llQuiet.
    return static_cast<TLogLevel>(std::clamp(avLevel / 8 + 1, int(llQuiet), int(llDebug)));
}

int CurrentAVLogLevel()
{
    return CurrentAVLogLevelValue;
}

// ---------------------------------------------------------------------------

std::string& TLogList::FindOrAddItem(uint32_t threadID)
{
    std::lock_guard<std::mutex> lock(FLock);
    return FItems[threadID];
}

void TLogList::Clear()
{
    std::lock_guard<std::mutex> lock(FLock);
    FItems.clear();
}

TLogList* GlobalLogList()
{
    return LogListInstance;
}

void CreateGlobalLogList()
{
    if (!LogListInstance)
        LogListInstance = new TLogList;
}

void FreeGlobalLogList()
{
    delete LogListInstance.exchange(nullptr);
}

// ---------------------------------------------------------------------------

TFFLogger::TFFLogger()
{
    std::lock_guard<std::recursive_mutex> lock(LoggerCreationLock);
    if (LoggerInstance)
        throw EAssertionFailed("Allow creating only one instance of TFFLogger.");
    // Taking the callback's current level keeps a logger created after an earlier one at the level
    // already applied to FFmpeg.
    FLogLevel = AVLevelToLogLevel(CurrentAVLogLevelValue);
    LoggerInstance = this;
}

TFFLogger::~TFFLogger()
{
    // Emptying the shared slot makes deliveries still queued for the main thread find no handler.
    FOnLog->Set(nullptr);
    TFFLogger* self = this;
    LoggerInstance.compare_exchange_strong(self, nullptr);
}

void TFFLogger::SetLogLevel(TLogLevel level)
{
    if (level == FLogLevel)
        return;
    FLogLevel = level;
    ApplyLogLevel();
}

void TFFLogger::ApplyLogLevel()
{
    // Before avutil is bound only FLogLevel changes; InstallAVLogCallback applies it later.
    if (!ffapi::av_log_set_level)
        return;
    CurrentAVLogLevelValue = LogLevelToAV(FLogLevel);
    ffapi::av_log_set_level(CurrentAVLogLevelValue);
}

void TFFLogger::SetOnLog(TLogEvent handler)
{
    FOnLog->Set(std::move(handler));
}

bool TFFLogger::HasOnLog() const
{
    return FOnLog->IsSet();
}

void TFFLogger::InstallAVLogCallback()
{
    if (!ffapi::av_log_set_callback || !ffapi::av_log_set_level)
        throw EAssertionFailed("InstallAVLogCallback: libavutil is not loaded");
    ffapi::av_log_set_callback(AVLogCallback);
    ApplyLogLevel();
}

void TFFLogger::OptLogLevel(const std::string& arg)
{
    for (const TLevelName& level : LevelNames) {
        if (strcasecmp(arg.c_str(), level.Name) == 0) {
            SetLogLevel(AVLevelToLogLevel(level.AVLevel));
            return;
        }
    }
    // A text that is neither a name nor an integer raises in StrToInt before SetLogLevel runs;
    // "24" sets llWarning.
    SetLogLevel(AVLevelToLogLevel(StrToInt(arg)));
}

bool TFFLogger::Passes(TLogLevel level) const
{
    const TLogLevel current = FLogLevel;
    // With LogLevel llWarning an llVerbose message passes but an llInfo one does not.
    return level <= current || (level == llVerbose && current > llQuiet);
}

void TFFLogger::Log(const void* sender, TLogLevel level, const std::string& message)
{
    // Checked before formatting, so a filtered message costs no string work.
    if (!Passes(level) || !HasOnLog())
        return;
    Deliver({sender, CurrentThreadID(), level, message});
}

void TFFLogger::LogFmt(const void* sender, TLogLevel level, const char* format, ...)
{
    if (!Passes(level) || !HasOnLog())
        return;
    va_list args;
    va_start(args, format);
    std::string message = FormatV(format, args);
    va_end(args);
    Deliver({sender, CurrentThreadID(), level, std::move(message)});
}

void TFFLogger::DoLogFromAV(uint32_t threadID, int avLevel, const std::string& message)
{
    // No Passes check here: the callback has already filtered by CurrentAVLogLevelValue, and the
    // logger itself is the sender.
    if (!HasOnLog())
        return;
    Deliver({this, threadID, AVLevelToLogLevel(avLevel), message});
}

void TFFLogger::Deliver(TLogInfo info)
{
    if (!FTriggerEventInMainThread || MainThread::IsMainThread()) {
        if (auto handler = FOnLog->Get())
            (*handler)(info.Sender, info.ThreadID, info.LogLevel, info.LogMsg);
        return;
    }
    // Queued, not waited for: the writer may hold a lock the main thread
    // wants. The slot is looked at again when the call runs, so a handler
    // cleared meanwhile (or a logger gone) receives nothing.
    MainThread::Queue([slot = FOnLog, info = std::move(info)] {
        if (auto handler = slot->Get())
            (*handler)(info.Sender, info.ThreadID, info.LogLevel, info.LogMsg);
    });
}

// ---------------------------------------------------------------------------

TFFLogger& GetFFLogger()
{
    // Fast path without the lock once a logger is registered.
    if (TFFLogger* logger = LoggerInstance)
        return *logger;
    std::lock_guard<std::recursive_mutex> lock(LoggerCreationLock);
    // Checked again under the lock so that two threads cannot both create a logger; the
    // constructor registers the new one in LoggerInstance.
    if (!LoggerInstance)
        OwnedLogger = std::make_unique<TFFLogger>();
    return *LoggerInstance;
}

TFFLogger* GlobalFFLogger()
{
    return LoggerInstance;
}

void FreeOwnedFFLogger()
{
    // Declared before the lock guard, so the logger is destroyed after the lock is released.
    std::unique_ptr<TFFLogger> owned;
    std::lock_guard<std::recursive_mutex> lock(LoggerCreationLock);
    owned = std::move(OwnedLogger);
}

// ---------------------------------------------------------------------------

extern "C" void AVLogCallback(void* object, int level, const char* format, va_list args)
{
    // 5.1 may carry a colour in the bits above the level.
    if (level >= 0)
        level &= 0xff;
    if (level > CurrentAVLogLevelValue)
        return;
    // Before start-up or after shut-down there is no list, and the output is dropped.
    TLogList* list = LogListInstance;
    if (!list)
        return;

    const uint32_t threadID = CurrentThreadID();
    std::string& pending = list->FindOrAddItem(threadID);

    char buffer[MessageBufferSize];
    size_t used = 0;
    // The prefix starts a line, and only for an object whose class can name
    // it (5.1 logs with objects whose class is null).
    const AVClass* objectClass = object ? *static_cast<const AVClass* const*>(object) : nullptr;
    if (pending.empty() && objectClass && objectClass->item_name) {
        const char* name = objectClass->item_name(object);
        const int written = snprintf(buffer, sizeof buffer, "[%s @ %p]", name ? name : "", object);
        // snprintf returns the untruncated length, so it is clamped to 2047 to leave room for the
        // terminator.
        used = std::clamp<size_t>(written < 0 ? 0 : size_t(written), 0, sizeof buffer - 1);
    }
    buffer[used] = '\0';
    // The message is cut to whatever space the prefix left.
    vsnprintf(buffer + used, sizeof buffer - used, format, args);
    pending.append(buffer, strlen(buffer));

    // Each line leaves the pending text before it is delivered, so a handler
    // that logs again on this thread finds the pending text consistent.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = CleanUtf8(std::string_view(pending).substr(0, end));
        // The newline goes with the line; text after it stays pending for the next call.
        pending.erase(0, end + 1);
        // Without a logger the line is still taken out of the pending text, but is dropped.
        if (TFFLogger* logger = LoggerInstance)
            logger->DoLogFromAV(threadID, level, line);
    }
}
