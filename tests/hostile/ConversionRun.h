// One task of the conversion component, from its files to its termination,
// and the files an output folder holds.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/engine/component/FakeTasks.h"
#include "tests/engine/support/OpenFiles.h"

struct TConversionRun {
    TTerminateLog Log;  // outlives the component, whose handler writes to it
    TFFmpegVCL Component;

    TConversionRun()
    {
        EXPECT_TRUE(Component.LoadAVLib("")) << Component.LastErrMsg();
        Log.Attach(Component);
    }

    // Adds the task; false with the component's message in LastErrMsg.
    bool Add(const std::string& AInput, const std::string& AOutput, TOutputOptions AOptions)
    {
        const int index = Component.AddTask(AInput);
        return index == 0 && Component.SetOutputFile(index, AOutput, &AOptions);
    }
    std::string LastErrMsg() const { return Component.LastErrMsg(); }

    // Runs AAction once, on the main thread while the worker waits for it, at
    // the task's first progress report: midway, or at the latest once the
    // output is complete, before it takes its name.
    void AtFirstProgress(std::function<void()> AAction)
    {
        Component.SetOnProgress([this, AAction](TCustomFFmpegVCL*, PProgressInfo) {
            if (!FProgressed.exchange(true))
                AAction();
        });
    }

    // Starts the task and waits for the end of the queue; the task's
    // termination (a blank one with task index -2 when none came).
    TTerminateInfo Run()
    {
        Component.Start(1);
        return End();
    }
    TTerminateInfo End()
    {
        EXPECT_TRUE(Log.WaitFinal());
        const std::vector<TTerminateInfo> infos = Log.Take();
        Component.ClearTasks();
        return infos.size() == 2 ? infos[0] : TTerminateInfo{-2, false, false, {}};
    }

private:
    std::atomic<bool> FProgressed{false};
};

// MPEG-4 video and MP2 sound, as an AVI takes them.
inline TOutputOptions AviOptions()
{
    TOutputOptions options;
    options.VideoCodec = "mpeg4";
    options.AudioCodec = "mp2";
    return options;
}

inline std::string HomeFile(const std::string& AName)
{
    return std::string(std::getenv("HOME")) + "/" + AName;
}

inline std::string BytesOf(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names in a folder, hidden ones too.
inline std::set<std::string> NamesIn(const std::string& AFolder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder))
        names.insert(entry.path().filename().string());
    return names;
}
