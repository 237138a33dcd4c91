#pragma once
// The picture stage that every decoded video picture of a conversion passes
// before it is filtered and encoded: it counts the picture, may deinterlace
// it, and hands it either to the custom hook (the application draws on it as
// a bitmap) or to the chain of frame-hook libraries. Hooks always work on the
// stage's own copy of the picture, never on the decoder's buffers.
//
// One stage belongs to one transcoder and runs on its worker thread; the
// switches are set while options are applied, before the worker starts.

#include <cstdint>
#include <functional>

#include "engine/common/FFUtils.h"
#include "engine/hooks/FrameHook.h"

class TPreProcessStage {
public:
    // The custom hook: the picture as a bitmap it may draw on, the running
    // picture number and time (microseconds). update (in: true) writes the
    // bitmap back into the picture; stopHook (in: false) ends the custom hook
    // and the frame hooks for the rest of the job.
    using TCustomHookFn = std::function<void(TBitmap* bitmap, int frameNumber, int64_t pts,
                                             bool& update, bool& stopHook)>;

    // sender: the object named in the stage's log lines (the transcoder).
    explicit TPreProcessStage(const void* sender) : FSender(sender) {}
    TPreProcessStage(const TPreProcessStage&) = delete;
    TPreProcessStage& operator=(const TPreProcessStage&) = delete;
    ~TPreProcessStage();

    // The switches (option "deinterlace", option "vhook" and the component's
    // custom hook). A stopped hook clears UsingVHook and CustomHook.
    bool Deinterlace = false;
    bool UsingVHook = false;
    TFrameHookChain FrameHooks;
    TCustomHookFn CustomHook;

    // Pictures counted so far.
    int HookFrameNumber() const { return FHookFrameNumber; }

    // For each decoded picture (format, size as the decoder gives them; time
    // in microseconds). When a stage ran, picture is made to describe the
    // stage's processed copy, valid until the next call.
    void PreProcessVideoFrame(TAVPicture& picture, int pixFmt, int width, int height, int64_t pts);

    // End of a job: releases the frame hooks, frees the picture copy and the
    // bitmap, and starts counting from 0 again.
    void Cleanup();

private:
    // Runs the custom hook on the stage's copy; false when the hook stopped.
    void RunCustomHook(TAVPicture& picture, int pixFmt, int width, int height, int64_t pts);
    bool EnsureHookBuf(int pixFmt, int width, int height);
    void StopHooks();

    const void* const FSender;
    int FHookFrameNumber = 0;
    TAVBuffer FHookBuf;  // grows only, kept between pictures
    int FHookBufSize = 0;
    TAVPicture FHookPicture;  // laid over FHookBuf
    TRGBConvertContext FHookContext;
};
