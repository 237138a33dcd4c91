// One task of the conversion component, from its files to its termination,
// and the files an output folder holds.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/engine/component/FakeTasks.h"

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
};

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
