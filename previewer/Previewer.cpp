#include "previewer/Previewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <initializer_list>
#include <optional>
#include <vector>

#include "engine/common/FFUtils.h"
#include "engine/common/MyUtils.h"
#include "platform/MainThread.h"
#include "previewer/PreviewForm.h"
#include "previewer/PreviewPlacement.h"
#include "vcl/core/Utf8Text.h"

namespace {
// The window preview windows open beside and what of it stays in view; main
// thread only.
QPointer<QWidget> AnchorWindow;
std::vector<QPointer<QWidget>> AnchorKeepVisible;

const QString PreviewFormName = QStringLiteral("Previewer");

// Preview windows on show now.
int OpenPreviewWindows()
{
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == PreviewFormName && widget->isVisible())
            ++count;
    return count;
}

// The client size and frame corner of a preview window for a picture,
// beside the anchor; nullopt when there is no anchor to go by.
struct TAnchoredPlace {
    QSize Client;
    QPoint Corner;
};

std::optional<TAnchoredPlace> PlaceBesideAnchor(QSize picture)
{
    if (!AnchorWindow || !AnchorWindow->isVisible() || AnchorKeepVisible.empty())
        return std::nullopt;
    QScreen* screen = AnchorWindow->screen();
    if (!screen)
        return std::nullopt;
    // The new window's frame is not known before it is shown: take the
    // anchor's frame margins.
    const QRect anchorFrame = AnchorWindow->frameGeometry();
    const QSize margins = anchorFrame.size() - AnchorWindow->geometry().size();
    TPreviewPlaceRequest request;
    request.Screen = screen->availableGeometry();
    request.MainWindow = anchorFrame;
    for (const QPointer<QWidget>& kept : AnchorKeepVisible)
        if (kept)
            request.KeepVisible.push_back(QRect(kept->mapToGlobal(QPoint(0, 0)), kept->size()));
    request.Window = picture + margins;
    request.Opened = OpenPreviewWindows();
    request.Window = PreviewWindowSize(request, margins);
    return TAnchoredPlace{request.Window - margins, PreviewWindowPlace(request)};
}

// Without an anchor the window is centred on the screen, within it.
QSize FitOnScreen(QSize picture)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? FitPicture(picture, screen->availableGeometry().size()) : picture;
}
}  // namespace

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
    const QSize picture(FBitmap->Width(), FBitmap->Height());
    const std::optional<TAnchoredPlace> place = PlaceBesideAnchor(picture);
    FForm = std::make_unique<TPreviewForm>(picture, place ? place->Client : FitOnScreen(picture));
    FForm->setObjectName(PreviewFormName);
    if (place) {
        FForm->SetPosition(TPosition::poDesigned);
        FForm->move(place->Corner);
    }
    FForm->OnCloseQuery = [this](QObject*, bool&) { FClosed = true; };
}

void TPreviewer::FreeForm()
{
    FForm.reset();
}

void SetPreviewAnchor(QWidget* mainWindow, std::initializer_list<QWidget*> keepVisible)
{
    AnchorWindow = mainWindow;
    AnchorKeepVisible.assign(keepVisible.begin(), keepVisible.end());
}

void InstallPreviewer()
{
    SetPreviewWindowFactory([] { return std::make_shared<TPreviewer>(); });
}
