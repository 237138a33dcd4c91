#pragma once
// A conversion component whose tasks open no files and run a transcode body
// given by the test, with recorders of the options they receive and of the
// component's termination notifications.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/component/FFmpegVCL.h"
#include "engine/runtime/EngineStartup.h"
#include "platform/Format.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"

// Records what the translation of option records sets, one text per call.
class TOptionRecorder : public TOptionSink {
public:
    std::vector<std::string> Calls;

    void SetOption(const std::string& AName, const std::string& AValue) override
    {
        Calls.push_back(AName + "=" + AValue);
    }
    void SetAVOptionInt(const std::string& AName, int64_t AValue) override
    {
        Calls.push_back(Format("av:%s=%lld", AName.c_str(), static_cast<long long>(AValue)));
    }
    void ApplyTarget(const std::string& ATarget, const std::string& ANorm,
                     const std::string& ADefaultNorm) override
    {
        Calls.push_back("target:" + ATarget + "," + ANorm + "," + ADefaultNorm);
    }
    void AddMetadata(const std::string& AKey, const std::string& AValue) override
    {
        Calls.push_back("meta:" + AKey + "=" + AValue);
    }
    void SetStartTime(int64_t AValue) override { Calls.push_back(Time("ss", AValue)); }
    void SetRecordingTime(int64_t AValue) override { Calls.push_back(Time("t", AValue)); }
    void SetRecordingTimestamp(int64_t AValue) override
    {
        Calls.push_back(Time("timestamp", AValue));
    }
    void SetMuxMaxDelay(float AValue) override { Calls.push_back(Format("muxdelay:%g", AValue)); }
    void SetMuxPreload(float AValue) override { Calls.push_back(Format("muxpreload:%g", AValue)); }

private:
    static std::string Time(const char* AName, int64_t AValue)
    {
        return Format("%s:%lld", AName, static_cast<long long>(AValue));
    }
};

class TFakeTask;
using TTaskBody = std::function<void(TFakeTask&)>;

// A task whose files are entries without media and whose transcode is Body.
class TFakeTask : public TFFmpeg {
public:
    explicit TFakeTask(int AMaxFiles) : TFFmpeg(AMaxFiles) {}
    // The job uses Body and the recorder: end it while they exist.
    ~TFakeTask() override { EndJob(); }

    TTaskBody Body;
    std::string LastInput;  // name of the input opened last
    std::string FailOpen;   // a file name whose opening fails
    // When set, opening an input counts itself here and then waits until
    // it is stopped, as an opening that reads for long gives up.
    std::atomic<int>* OpeningsUntilStopped = nullptr;
    std::mutex Lock;  // guards Options
    std::vector<std::string> Options;

    bool Broken() const { return FBroken; }
    void PausePoint() { WaitWhilePaused(); }
    void SetFinished(bool AValue) { FFinished = AValue; }
    void Report(int AFrame)
    {
        if (OnProgress)
            OnProgress(this, 0, AFrame, 25, 2.0f, 128.0f, 1000, 40000 * int64_t(AFrame), 80000);
    }

    void SetOption(const std::string& AName, const std::string& AValue) override
    {
        Record(AName + "=" + AValue);
    }
    void SetAVOptionInt(const std::string& AName, int64_t AValue) override
    {
        Record(Format("av:%s=%lld", AName.c_str(), static_cast<long long>(AValue)));
    }
    void ApplyTarget(const std::string& ATarget, const std::string&, const std::string&) override
    {
        Record("target:" + ATarget);
    }
    void AddMetadata(const std::string& AKey, const std::string& AValue) override
    {
        Record("meta:" + AKey + "=" + AValue);
    }
    void SetStartTime(int64_t AValue) override
    {
        Record(Format("ss:%lld", static_cast<long long>(AValue)));
    }
    void SetRecordingTime(int64_t) override {}
    void SetRecordingTimestamp(int64_t) override {}
    void SetMuxMaxDelay(float) override {}
    void SetMuxPreload(float) override {}

protected:
    bool OpenInputFile(const std::string& AFileName) override
    {
        if (OpeningsUntilStopped) {
            ++*OpeningsUntilStopped;
            while (!StopRequested(this))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            SetLastErr(AFileName + ": Immediate exit requested", AVERROR_EXIT);
            return false;
        }
        if (AFileName == FailOpen) {
            SetLastErr(AFileName + ": No such file or directory", AVERROR(ENOENT));
            return false;
        }
        EnterInputFile(TMediaFile{nullptr, AFileName, {}});
        LastInput = AFileName;
        return true;
    }
    bool OpenOutputFile(const std::string& AFileName, bool) override
    {
        if (AFileName == FailOpen) {
            SetLastErr(AFileName + ": Permission denied", AVERROR(EACCES));
            return false;
        }
        Record("open:" + AFileName);
        EnterOutputFile(TMediaFile{nullptr, {}, {}});
        return true;
    }
    void Transcode() override
    {
        if (Body)
            Body(*this);
        else
            SetFinished(true);
    }

private:
    void Record(std::string ACall)
    {
        std::lock_guard lock(Lock);
        Options.push_back(std::move(ACall));
    }
};

// The component with fake tasks; NextBody is given to each task it creates.
class TFakeComponent : public TFFmpegVCL {
public:
    TTaskBody NextBody;
    std::atomic<int>* NextOpeningsUntilStopped = nullptr;
    std::mutex CreatedLock;           // guards Created: tasks are made on any thread
    std::vector<TFakeTask*> Created;  // every task made, in order (not owned)

    // Adds a task with one input and one output.
    int AddReadyTask(const std::string& AName)
    {
        const int index = AddTask(AName + ".avi");
        if (index >= 0 && !SetOutputFile(index, AName + ".mp4"))
            return -1;
        return index;
    }

protected:
    std::unique_ptr<TFFmpeg> CreateTask(int AMaxFiles) override
    {
        auto task = std::make_unique<TFakeTask>(AMaxFiles);
        task->Body = NextBody;
        task->OpeningsUntilStopped = NextOpeningsUntilStopped;
        std::lock_guard lock(CreatedLock);
        Created.push_back(task.get());
        return task;
    }
};

// Records the component's termination notifications from any thread.
struct TTerminateLog {
    std::mutex Lock;  // guards the fields below
    std::vector<TTerminateInfo> Infos;
    int Overlaps = 0;  // deliveries that began while another was running
    int Running = 0;
    TEvent FinalSeen{true, false};
    std::function<void(const TTerminateInfo&)> Extra;  // runs inside the handler

    void Attach(TCustomFFmpegVCL& AComponent)
    {
        AComponent.SetOnTerminate([this](TCustomFFmpegVCL*, const TTerminateInfo& AInfo) {
            {
                std::lock_guard lock(Lock);
                if (Running++ > 0)
                    ++Overlaps;
            }
            if (Extra)
                Extra(AInfo);
            std::lock_guard lock(Lock);
            --Running;
            Infos.push_back(AInfo);
            if (AInfo.TaskIndex == -1)
                FinalSeen.SetEvent();
        });
    }
    // Waits for the final notification, running the main thread's queue. A
    // guard against a run that never ends, not a measure of its time: an
    // instrumented build on a busy machine takes many times as long.
    bool WaitFinal()
    {
        return MainThread::WaitDraining([this] { return FinalSeen.IsSet(); },
                                        std::chrono::seconds(120));
    }
    std::vector<int> Indexes()
    {
        std::lock_guard lock(Lock);
        std::vector<int> indexes;
        for (const auto& info : Infos)
            indexes.push_back(info.TaskIndex);
        return indexes;
    }
    std::vector<TTerminateInfo> Take()
    {
        std::lock_guard lock(Lock);
        return Infos;
    }
};

// A body that runs until it is stopped, testing the stop before every pass
// and waiting at the pause point, like the packet loop.
inline void LoopUntilStopped(TFakeTask& ATask)
{
    while (!ATask.Broken()) {
        ATask.PausePoint();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ATask.SetFinished(false);
}

// Waits generously until ADone holds, running the main thread's queue.
inline bool WaitUntil(const std::function<bool()>& ADone)
{
    return MainThread::WaitDraining(ADone, std::chrono::seconds(30));
}
