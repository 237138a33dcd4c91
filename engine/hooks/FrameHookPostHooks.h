#pragma once
// The post hooks of a conversion: after a video picture is encoded, it is
// shown, at most once per PreviewInterval, either through the preview-bitmap
// event or in a preview window of the task's own.
//
// PostHookLock (engine/EngineStartup.h) guards the hook set and the window's
// existence of every stage. Decisions are taken under it; painting, raising
// the event and freeing a window (each may wait for the main thread) happen
// after it is left, so the main thread can always take the lock.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/common/FFUtils.h"

// What is done with the pictures of a task besides encoding them:
// phPreview shows them in a preview window, phBitmap hands them to the
// preview-bitmap event, phHBITMAP is kept but not acted on.
enum TPostHook : uint8_t { phPreview, phBitmap, phHBITMAP };
// A set of TPostHook, one bit each.
using TPostHooks = uint8_t;
constexpr TPostHooks PostHookBit(TPostHook hook)
{
    return static_cast<TPostHooks>(1u << hook);
}
inline constexpr TPostHooks PostHookPreview = PostHookBit(phPreview);
inline constexpr TPostHooks PostHookBitmap = PostHookBit(phBitmap);
// The hooks a picture stage acts on.
inline constexpr TPostHooks ShownPostHooks = PostHookPreview | PostHookBitmap;

// A preview window. Made on a worker thread; whatever it does with a window
// system it does on the main thread. Freed by whichever thread drops it last.
class TPreviewWindow {
public:
    virtual ~TPreviewWindow() = default;
    // Shows a picture and its number and time (microseconds); waits until it
    // is shown. False once the user has closed the window.
    virtual bool PaintFrame(const TBitmap& bitmap, int frameNumber, int64_t pts) = 0;
};

// Makes the preview windows of every stage. The application installs the
// window kind it shows; without one, pictures due for the window are dropped.
using TPreviewWindowFactory = std::function<std::shared_ptr<TPreviewWindow>()>;
void SetPreviewWindowFactory(TPreviewWindowFactory factory);

class TPostHookStage {
public:
    using TPreviewBitmapFn = std::function<void(TBitmap* bitmap, int frameNumber, int64_t pts)>;
    using TClock = std::function<int64_t()>;

    // sender: the object named in the stage's log lines (the transcoder).
    explicit TPostHookStage(const void* sender);
    TPostHookStage(const TPostHookStage&) = delete;
    TPostHookStage& operator=(const TPostHookStage&) = delete;
    ~TPostHookStage();

    // Set before the job runs.
    int64_t PreviewInterval = 100000;  // microseconds
    TClock Clock;                      // microseconds; av_gettime unless set
    TPreviewBitmapFn OnPreviewBitmap;

    TPostHooks PostHooks() const;
    // Any thread: changes the set under PostHookLock; removing the window's
    // bit frees the window (after the lock is left).
    void SetPostHooksLocked(TPostHooks hooks);

    // The job's thread, for each encoded picture (the encoder's format and
    // size; time in microseconds; frameNumber the running picture number).
    void RunPostHooks(const TAVPicture& picture, int pixFmt, int width, int height, int64_t pts,
                      int frameNumber);

    // Start and end of a job: frees the picture context and the window and
    // sets both times to 0. The hook set stays.
    void ResetPostHookContext();

private:
    // Guarded by PostHookLock.
    TPostHooks FPostHooks = 0;
    std::shared_ptr<TPreviewWindow> FPreviewer;
    int64_t FPreviewLastTime = 0;
    int64_t FPreviewCurTime = 0;

    // The job's thread only.
    TRGBConvertContext FContext;
    const void* const FSender;
};
