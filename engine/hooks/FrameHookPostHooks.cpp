#include "engine/hooks/FrameHookPostHooks.h"

#include <mutex>

#include "engine/runtime/EngineStartup.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/MainThread.h"

namespace {

std::mutex FactoryLock;  // guards Factory
TPreviewWindowFactory Factory;

std::shared_ptr<TPreviewWindow> MakePreviewWindow()
{
    std::lock_guard<std::mutex> lock(FactoryLock);
    return Factory ? Factory() : nullptr;
}

// PostHookLock, taken so that the main thread keeps running queued calls
// while a worker holds it.
class THookLock {
public:
    THookLock() : FLock(PostHookLock())
    {
        if (MainThread::IsMainThread())
            MainThread::LockDraining(FLock);
        else
            FLock.lock();
    }
    ~THookLock() { FLock.unlock(); }
    THookLock(const THookLock&) = delete;
    THookLock& operator=(const THookLock&) = delete;

private:
    TCriticalSection& FLock;
};

}  // namespace

void SetPreviewWindowFactory(TPreviewWindowFactory factory)
{
    std::lock_guard<std::mutex> lock(FactoryLock);
    Factory = std::move(factory);
}

TPostHookStage::TPostHookStage(const void* sender) : FSender(sender)
{}

// The owner frees the stage when no other thread reaches it any more.
TPostHookStage::~TPostHookStage() = default;

TPostHooks TPostHookStage::PostHooks() const
{
    THookLock lock;
    return FPostHooks;
}

void TPostHookStage::SetPostHooksLocked(TPostHooks hooks)
{
    std::shared_ptr<TPreviewWindow> freed;
    {
        THookLock lock;
        if ((FPostHooks & PostHookPreview) && !(hooks & PostHookPreview))
            freed = std::move(FPreviewer);
        FPostHooks = hooks;
    }
}

void TPostHookStage::RunPostHooks(const TAVPicture& picture, int pixFmt, int width, int height,
                                  int64_t pts, int frameNumber)
{
    TPostHooks shown = 0;
    {
        THookLock lock;
        if ((FPostHooks & PostHookBitmap) && OnPreviewBitmap)
            shown = PostHookBitmap;
        else if (FPostHooks & PostHookPreview)
            shown = PostHookPreview;
        else
            return;
        FPreviewCurTime = Clock ? Clock() : ffapi::av_gettime();
        if (FPreviewCurTime - FPreviewLastTime <= PreviewInterval)
            return;
        FPreviewLastTime = FPreviewCurTime;
    }

    // Converted outside the lock: the context is the job thread's own.
    TPostHooks failed = 0;
    std::shared_ptr<TPreviewWindow> window;
    if (!PictureToBitmap(FContext, picture, pixFmt, width, height)) {
        GetFFLogger().Log(FSender, llError, "Cannot initialize the toRGB conversion context");
        failed = shown;
    } else if (shown == PostHookBitmap) {
        OnPreviewBitmap(FContext.Bitmap.get(), frameNumber, pts);
    } else {
        {
            THookLock lock;
            // Switched off meanwhile: nothing to show.
            if (FPostHooks & PostHookPreview) {
                if (!FPreviewer)
                    FPreviewer = MakePreviewWindow();
                window = FPreviewer;
            }
        }
        if (window && !window->PaintFrame(*FContext.Bitmap, frameNumber, pts))
            failed = PostHookPreview;
    }
    if (!failed)
        return;

    // Only the failed hook leaves; a change made meanwhile by another thread
    // stays. Windows are made only here, so FPreviewer is this window or
    // none; it is freed when the last holder lets it go.
    std::shared_ptr<TPreviewWindow> freed;
    {
        THookLock lock;
        FPostHooks &= static_cast<TPostHooks>(~failed);
        if (failed & PostHookPreview)
            freed = std::move(FPreviewer);
    }
}

void TPostHookStage::ResetPostHookContext()
{
    ResetRGBConvertContext(FContext);
    std::shared_ptr<TPreviewWindow> freed;
    {
        THookLock lock;
        freed = std::move(FPreviewer);
        FPreviewLastTime = 0;
        FPreviewCurTime = 0;
    }
}
