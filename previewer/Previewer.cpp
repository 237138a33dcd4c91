#include "previewer/Previewer.h"

#include "engine/common/FFUtils.h"
#include "engine/common/MyUtils.h"
#include "platform/MainThread.h"
#include "previewer/PreviewForm.h"
#include "vcl/core/Utf8Text.h"

TPreviewer::TPreviewer() = default;

TPreviewer::~TPreviewer()
{
    if (!FForm)
        return;
    if (MainThread::IsMainThread()) {
        FreeForm();
        return;
    }
    if (!MainThread::Synchronize([this] { FreeForm(); }))
        // The call queue is closed (shut-down): Qt deletes it on its own thread.
        FForm.release()->deleteLater();
}

bool TPreviewer::PaintFrame(const TBitmap& bitmap, int frameNumber, int64_t pts)
{
    if (FClosed)
        return false;
    FBitmap = &bitmap;
    FFrameNumber = frameNumber;
    FPTS = pts;
    CallInMainThread([this] { DoPaintFrame(); });
    FBitmap = nullptr;
    return !FClosed;
}

void TPreviewer::DoPaintFrame()
{
    if (FClosed || !FBitmap)
        return;
    if (!FForm) {
        CreateForm();
        FForm->show();
    }
    FForm->SetCaption(Utf8Text(DurationToText(FPTS)));
    FForm->Picture()->SetPicture(*FBitmap);
}

void TPreviewer::CreateForm()
{
    FForm = std::make_unique<TPreviewForm>(FBitmap->Width(), FBitmap->Height());
    FForm->setObjectName("Previewer");
    FForm->OnCloseQuery = [this](QObject*, bool&) { FClosed = true; };
}

void TPreviewer::FreeForm()
{
    FForm.reset();
}

void InstallPreviewer()
{
    SetPreviewWindowFactory([] { return std::make_shared<TPreviewer>(); });
}
