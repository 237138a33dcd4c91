#pragma once
// The live preview window of one conversion task: a small tool window that
// stays on top and shows the task's pictures with their time as its caption.
// Any thread may hand it pictures; the window itself is made, painted and
// freed only on the main thread, while the handing thread waits.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "engine/hooks/FrameHookPostHooks.h"

class TPreviewForm;

class TPreviewer : public TPreviewWindow {
public:
    // No window yet: it opens with the first picture.
    TPreviewer();
    // Frees the window on the main thread.
    ~TPreviewer() override;
    TPreviewer(const TPreviewer&) = delete;
    TPreviewer& operator=(const TPreviewer&) = delete;

    // Shows the picture and waits until it is shown; false once the user has
    // closed the window (nothing is shown then).
    bool PaintFrame(const TBitmap& bitmap, int frameNumber, int64_t pts) override;
    bool Closed() const { return FClosed; }

    // Main thread: the window, null before the first picture.
    TPreviewForm* Form() const { return FForm.get(); }

private:
    void DoPaintFrame();
    void CreateForm();
    void FreeForm();

    std::atomic<bool> FClosed{false};
    // The picture being handed over: written by the painting thread, read by
    // the main thread while that thread waits.
    const TBitmap* FBitmap = nullptr;
    int FFrameNumber = 0;
    int64_t FPTS = 0;
    std::unique_ptr<TPreviewForm> FForm;  // main thread only
};

// Makes the conversion tasks' preview windows TPreviewer windows (called once
// by the application at start-up).
void InstallPreviewer();

class QWidget;
// Preview windows open beside this window where the screen has room, and
// never over the controls to keep in view (its toolbar first, then the list
// whose rows show the tasks' progress). Without an anchor (or once it is
// gone) they open centred on the screen. Main thread only.
void SetPreviewAnchor(QWidget* mainWindow, std::initializer_list<QWidget*> keepVisible);
