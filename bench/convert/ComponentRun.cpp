#include "bench/convert/ComponentRun.h"

#include <mutex>

#include "engine/component/FFmpegVCL.h"
#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"

bool PrepareComponent(std::string& AError)
{
    MainThread::SetMainThread();
    EngineStartup();
    // The libraries stay loaded for the components made later.
    TFFmpegVCL component;
    if (component.LoadAVLib(""))
        return true;
    AError = component.LastErrMsg();
    return false;
}

bool ConvertWithComponent(const std::vector<std::string>& AInputs,
                          const std::vector<std::string>& AOutputs, const TBenchTarget& ATarget,
                          int AThreads, std::string& AError)
{
    // Declared before the component: its handler uses them until it is gone.
    std::mutex lock;  // guards failure
    std::string failure;
    TEvent finalSeen{true, false};
    TFFmpegVCL component;
    if (!component.LoadAVLib("")) {
        AError = component.LastErrMsg();
        return false;
    }
    for (size_t i = 0; i < AInputs.size(); ++i) {
        const int index = component.AddTask(AInputs[i]);
        TOutputOptions options;
        options.VideoCodec = ATarget.VideoCodec;
        options.AudioCodec = ATarget.AudioCodec;
        options.VideoBitrate = static_cast<int>(ATarget.VideoBitrate);
        options.AudioBitrate = static_cast<int>(ATarget.AudioBitrate);
        options.AudioSampleRate = BenchSampleRate;
        options.AudioChannels = BenchChannels;
        if (index < 0 || !component.SetOutputFile(index, AOutputs[i], &options)) {
            AError = component.LastErrMsg();
            return false;
        }
    }

    component.SetOnTerminate([&](TCustomFFmpegVCL*, const TTerminateInfo& AInfo) {
        if (AInfo.TaskIndex == -1) {
            finalSeen.SetEvent();
        } else if (!AInfo.Finished) {
            std::lock_guard guard(lock);
            if (failure.empty())
                failure = AInputs[AInfo.TaskIndex] + ": " +
                          (AInfo.Exception ? AInfo.ExceptionMsg : std::string("not finished"));
        }
    });
    component.Start(AThreads);
    MainThread::WaitDraining([&] { return finalSeen.IsSet(); });
    std::lock_guard guard(lock);
    AError = failure;
    return failure.empty();
}
