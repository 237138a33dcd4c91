#pragma once
// What the FFmpeg-backed utility tests share: the bound libraries, owners for
// the objects they make, and the error lines the libraries log.

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/support/EngineTestEnvironment.h"

using TestCodecContextPtr = TCodecContextPtr;

struct TestDictionary : TAVDictionaryOwner {
    // "key=value" of every entry, in order, joined by blanks.
    std::string Text() const
    {
        std::string text;
        const AVDictionaryEntry* e = nullptr;
        while ((e = ffapi::av_dict_get(Dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            text += (text.empty() ? "" : " ") + std::string(e->key) + "=" + e->value;
        return text;
    }
};

// Error lines the libraries logged since the last Take.
class ErrorLines {
public:
    static void Install() { ffapi::av_log_set_callback(&Callback); }
    static std::vector<std::string> Take()
    {
        std::lock_guard lock(Lock());
        return std::exchange(Lines(), {});
    }

private:
    static void Callback(void*, int level, const char* format, va_list args)
    {
        if ((level & 0xff) > AV_LOG_ERROR)
            return;
        char line[1024];
        std::vsnprintf(line, sizeof line, format, args);
        std::lock_guard lock(Lock());
        Lines().push_back(line);
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;  // guards Lines()
        return lock;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
};
