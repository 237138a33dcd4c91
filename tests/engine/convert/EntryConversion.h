#pragma once
// Files converted through the catalogue's entries as the window converts
// them: the entry's settings at its default options become the output record
// the window makes of them, each file a task of the conversion component,
// several converting at once.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/CatalogueView.h"
#include "catalogue/OutputFromParameters.h"
#include "tests/app/support/EntryParameters.h"
#include "tests/engine/component/FakeTasks.h"
#include "tests/engine/support/TestFolder.h"
#include "tests/engine/support/WrittenVideo.h"

struct TEntryJob {
    std::string Input;   // path
    int Key;             // catalogue entry
    std::string Output;  // path, with the entry's extension
};

struct TEntryEnd {
    bool Finished = false;
    std::string Error;  // the task's message when it failed
    int Code = 0;       // and its kind
};

// The output record the window makes for a file added with entry AKey at its
// default options.
inline TOutputOptions EntryOutputOptions(int AKey, const std::string& AInput)
{
    return OutputOptionsFromParameters(EntryParameters(
        AKey, DefaultOptionTexts(AKey), AInput, std::filesystem::path(AInput).parent_path()));
}

// The key of every entry of the main window, in the combos' order.
inline std::vector<int> MainEntryKeys()
{
    std::vector<int> keys;
    for (const TCategoryItem& category : MainCatalogue().Categories())
        for (size_t i = 0; i < category.Entries.size(); ++i)
            keys.push_back(CatalogueKey(category.CategoryNumber, static_cast<int>(i)));
    return keys;
}

// The extension entry AKey gives its outputs (".avi").
inline std::string EntryExtension(int AKey)
{
    const TSettingsRow* row = MainCatalogue().FindSettingsRow(AKey);
    return row ? std::string(row->OutputExt) : std::string();
}

// Job AIndex of a table: AInput through entry AKey into AFolder's file named
// AIndex, with the entry's extension.
inline TEntryJob NumberedEntryJob(const std::string& AInput, int AKey,
                                  const std::filesystem::path& AFolder, size_t AIndex)
{
    return {AInput, AKey, (AFolder / (std::to_string(AIndex) + EntryExtension(AKey))).string()};
}

// Converts every job, AtOnce at a time; the end of each, in job order. A job
// that cannot be added or set up fails the test.
inline std::vector<TEntryEnd> ConvertThroughEntries(const std::vector<TEntryJob>& AJobs,
                                                    int AAtOnce = 4)
{
    TTerminateLog log;  // outlives the component, whose handler writes to it
    TFFmpegVCL component;
    std::vector<TEntryEnd> ends(AJobs.size());
    if (!component.LoadAVLib("")) {
        ADD_FAILURE() << component.LastErrMsg();
        return ends;
    }
    log.Attach(component);
    for (const TEntryJob& job : AJobs) {
        TInputOptions input;
        InitInputOptions(input);
        const int task = component.AddTask(job.Input, &input);
        TOutputOptions output = EntryOutputOptions(job.Key, job.Input);
        if (task < 0 || !component.SetOutputFile(task, job.Output, &output)) {
            ADD_FAILURE() << job.Input << " through " << job.Key << ": " << component.LastErrMsg();
            return ends;
        }
    }
    component.Start(AAtOnce);
    if (!MainThread::WaitDraining([&] { return log.FinalSeen.IsSet(); },
                                  std::chrono::seconds(300))) {
        ADD_FAILURE() << "the conversions did not end";
        component.Stop(true);
        return ends;
    }
    for (const TTerminateInfo& info : log.Take())
        if (info.TaskIndex >= 0 && info.TaskIndex < static_cast<int>(ends.size()))
            ends[info.TaskIndex] = {info.Finished, info.ExceptionMsg, info.ExceptionCode};
    component.ClearTasks();
    return ends;
}

// One file through one entry, and what the output's video is to hold.
struct TEntryCase {
    std::string Input;  // path
    int Key;
    int Pictures;  // give or take Slack
    int Slack;
    double Rate;  // pictures a second; 0: the container states none (Matroska)
    std::optional<std::pair<int, int>> Size = std::nullopt;
    std::optional<double> Aspect = std::nullopt;  // width over height as shown
    std::optional<double> Length = std::nullopt;  // seconds, within 0.05
};

// Converts every case at once, case i into AFolder's file named i, and
// checks each output's pictures, rate, size and shape.
inline void ExpectEntryOutputs(const std::vector<TEntryCase>& ACases,
                               const std::filesystem::path& AFolder)
{
    std::vector<TEntryJob> jobs;
    for (size_t i = 0; i < ACases.size(); ++i)
        jobs.push_back(NumberedEntryJob(ACases[i].Input, ACases[i].Key, AFolder, i));
    const std::vector<TEntryEnd> ends = ConvertThroughEntries(jobs);
    for (size_t i = 0; i < ACases.size(); ++i) {
        const TEntryCase& c = ACases[i];
        SCOPED_TRACE(testing::Message() << c.Input << " through " << c.Key);
        ASSERT_TRUE(ends[i].Finished) << ends[i].Error;
        const TWrittenVideo video = ReadWrittenVideo(jobs[i].Output);
        EXPECT_NEAR(video.Pictures, c.Pictures, c.Slack);
        if (c.Rate > 0) {
            EXPECT_NEAR(video.Rate, c.Rate, 0.01);
        }
        if (c.Size) {
            EXPECT_EQ(video.Sizes, (std::set<std::pair<int, int>>{*c.Size}));
        }
        if (c.Aspect) {
            EXPECT_NEAR(video.DisplayAspect, *c.Aspect, 0.005);
        }
        if (c.Length) {
            TAVProbe probe;
            ASSERT_TRUE(probe.LoadFile(jobs[i].Output)) << probe.LastErrMsg();
            EXPECT_NEAR(probe.FileStreamInfo().Duration / 1e6, *c.Length, 0.05);
        }
    }
}
