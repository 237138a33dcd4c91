#pragma once
// Shared by the prober tests: the prober's libraries loaded for the whole
// program, a record of what each prober logged, and the frame number drawn
// into a decoded picture.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/fixtures/Clips.h"

// The lines that components logged (FFmpeg's own lines are left out), taken
// on the logging thread.
class TComponentLog {
public:
    void Attach(TFFLogger& ALogger)
    {
        ALogger.SetTriggerEventInMainThread(false);
        ALogger.SetOnLog([this, &ALogger](const void* ASender, uint32_t, TLogLevel ALevel,
                                          const std::string& AMsg) {
            if (ASender == &ALogger)
                return;
            std::lock_guard<std::mutex> lock(FLock);
            FLines.push_back({ASender, 0, ALevel, AMsg});
        });
    }
    std::vector<TLogInfo> Lines() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FLines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FLines.clear();
    }

private:
    mutable std::mutex FLock;  // guards FLines
    std::vector<TLogInfo> FLines;
};

class TProberEnvironment : public TLibrariesEnvironment {
public:
    TProberEnvironment() : TLibrariesEnvironment(ProberLibraries) {}
    void SetUp() override
    {
        TLibrariesEnvironment::SetUp();
        Log.Attach(GetFFLogger());
    }
    void TearDown() override { GetFFLogger().SetOnLog({}); }

    static TComponentLog Log;
};

inline TComponentLog TProberEnvironment::Log;
inline ::testing::Environment* const ProberEnvironment =
    ::testing::AddGlobalTestEnvironment(new TProberEnvironment);

// The frame number drawn into the held picture, -1 when there is none.
inline int FrameNumber(const TAVProbe& AProbe)
{
    const TFrameInfo& f = AProbe.FrameInfo();
    if (!f.Ready)
        return -1;
    return FrameNumberFromLuma(f.Picture.data[0], f.Picture.linesize[0], f.Width, f.Height);
}

// Lines of a text ending each with CR LF; empty when a line ending is not.
inline std::vector<std::string> TextLines(const std::string& AText)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < AText.size()) {
        const size_t end = AText.find("\r\n", start);
        if (end == std::string::npos)
            return {};
        lines.push_back(AText.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}
