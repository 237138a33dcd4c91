#pragma once
// Test helpers: a logger whose handler collects every delivered line, and a
// way to hand FFmpeg's log callback a message as libavutil would.

#include <cstdarg>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/runtime/FFmpegLogger.h"
#include "platform/MainThread.h"

class TLogCollector {
public:
    explicit TLogCollector(bool mainThread = true)
    {
        // What the engine's start-up provides: the main thread and the line store.
        MainThread::SetMainThread();
        CreateGlobalLogList();
        logger.SetTriggerEventInMainThread(mainThread);
        Attach();
    }
    // Sets the collecting handler (again).
    void Attach()
    {
        logger.SetOnLog([this](const void* sender, uint32_t threadID, TLogLevel level,
                               const std::string& message) {
            std::lock_guard<std::mutex> lock(FLock);
            FLines.push_back({sender, threadID, level, message});
        });
    }
    std::vector<TLogInfo> Lines() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FLines;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const TLogInfo& line : Lines())
            texts.push_back(line.LogMsg);
        return texts;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FLines.clear();
    }

    TFFLogger logger;

private:
    mutable std::mutex FLock;  // guards FLines
    std::vector<TLogInfo> FLines;
};

inline void CallbackLog(void* object, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
inline void CallbackLog(void* object, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AVLogCallback(object, level, format, args);
    va_end(args);
}
