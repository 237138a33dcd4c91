#pragma once
// A transcoder whose transcode body is given by the test, and a recorder of
// its termination notifications.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/FFmpeg.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"

class TFakeTranscoder : public TCustomFFmpeg {
public:
    using TBody = std::function<void(TFakeTranscoder&)>;

    explicit TFakeTranscoder(int AMaxFiles = 4) : TCustomFFmpeg(AMaxFiles) {}
    // The job uses Body: end it while Body still exists.
    ~TFakeTranscoder() override { EndJob(); }

    // Gives the job inputs and outputs that hold no media context.
    void AddFakeFiles(int AInputs, int AOutputs)
    {
        for (int i = 0; i < AInputs; ++i)
            EnterInputFile(TMediaFile{});
        for (int i = 0; i < AOutputs; ++i)
            EnterOutputFile(TMediaFile{});
    }
    void AddOutputNamed(const std::string& AFileName)
    {
        EnterOutputFile(TMediaFile{nullptr, AFileName, {}});
    }
    void AddEncoder(const void* AStream, std::function<void()> AClose)
    {
        AddCodecItem(FEncoderList, AStream, std::move(AClose));
    }
    void AddDecoder(const void* AStream, std::function<void()> AClose)
    {
        AddCodecItem(FDecoderList, AStream, std::move(AClose));
    }
    size_t OpenCodecs() const { return FEncoderList.size() + FDecoderList.size(); }

    using TCustomFFmpeg::InputTsScale;
    using TCustomFFmpeg::SetInputTsScale;
    using TCustomFFmpeg::SetStreamId;
    using TCustomFFmpeg::StreamIdFor;

    bool HasOptionContexts() const { return FOptions.scratch != nullptr; }
    bool Broken() const { return FBroken; }
    void PausePoint() { WaitWhilePaused(); }
    void SetFinished(bool AValue) { FFinished = AValue; }

    // The fake transcode; unset runs the real one.
    TBody Body;

protected:
    void Transcode() override
    {
        if (Body)
            Body(*this);
        else
            TCustomFFmpeg::Transcode();
    }
};

// A body that loops like the packet loop until a stop: tests FBroken before
// every pass, waits at the pause point, counts the pass.
struct TLoopBody {
    std::atomic<int> Passes{0};
    // Runs on the main thread through the main-thread queue once per pass
    // when set (as progress events do).
    std::function<void()> PerPass;

    TFakeTranscoder::TBody Body()
    {
        return [this](TFakeTranscoder& ATranscoder) {
            while (!ATranscoder.Broken()) {
                ATranscoder.PausePoint();
                ++Passes;
                if (PerPass)
                    PerPass();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ATranscoder.SetFinished(!ATranscoder.Broken());
        };
    }

    // Waits (generously) until ADone is true, without draining the
    // main-thread queue.
    static bool WaitFor(const std::function<bool()>& ADone)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ADone()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits until at least ACount passes have run.
    bool WaitForPasses(int ACount) const
    {
        return WaitFor([this, ACount] { return Passes >= ACount; });
    }
};

// Records every termination notification of one transcoder.
struct TTerminations {
    std::mutex Lock;  // guards the fields below
    int Count = 0;
    bool Finished = false;
    bool Fatal = false;
    std::string Message;
    pid_t ThreadID = 0;
    TEvent Raised{true, false};

    void Attach(TCustomFFmpeg& AObject)
    {
        AObject.OnTerminate = [this](TCustomFFmpeg* Sender) {
            {
                std::lock_guard lock(Lock);
                ++Count;
                Finished = Sender->Finished();
                Fatal = Sender->FatalException();
                Message = Sender->FatalMessage();
                ThreadID = gettid();
            }
            Raised.SetEvent();
        };
    }
    bool WaitRaised() { return Raised.WaitFor(30000) == TWaitResult::wrSignaled; }
};

// Collects the engine's log lines on the thread that writes them.
struct TLogLines {
    struct TLine {
        const void* Sender;
        TLogLevel Level;
        std::string Text;
        bool operator==(const TLine&) const = default;
    };
    std::mutex Lock;  // guards Lines
    std::vector<TLine> Lines;

    TLogLines()
    {
        GetFFLogger().SetTriggerEventInMainThread(false);
        GetFFLogger().SetOnLog(
            [this](const void* ASender, uint32_t, TLogLevel ALevel, const std::string& AText) {
                std::lock_guard lock(Lock);
                Lines.push_back({ASender, ALevel, AText});
            });
    }
    ~TLogLines() { GetFFLogger().SetOnLog({}); }
    std::vector<TLine> Take()
    {
        std::lock_guard lock(Lock);
        return std::exchange(Lines, {});
    }
};
