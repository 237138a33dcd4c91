/*
 * Implements TForm on a QMainWindow whose central widget is the client area. Loaded ends the
 * building phase and runs OnCreate under the user-event guard. ShowModal runs a local event loop
 * that closeEvent quits once OnCloseQuery lets the form close, and closing the main form ends the
 * application's loop. Each showing the program asks for places the window by its position rule.
 */
#include "vcl/core/Form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWindow>

#include "vcl/core/Application.h"
#include "vcl/services/Dialogs.h"

TForm::TForm(QWidget* owner) : QMainWindow(owner), FClient(new QWidget(this))
{
    setCentralWidget(FClient);
}

TForm::~TForm() = default;

void TForm::Loaded()
{
    // Cleared before OnCreate runs, so controls whose state OnCreate sets raise their events.
    FLoading = false;
    GuardUserEvent([this] { Fire(OnCreate, this); });
}

void TForm::SetClientSize(int width, int height)
{
    FClient->setFixedSize(width, height);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm::SetFormStyle(TFormStyle style)
{
    FFormStyle = style;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, style == TFormStyle::fsStayOnTop);
    // setWindowFlags would hide the window and recreate it; keep the record
    // and tell the existing platform window instead.
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}

int TForm::ShowModal()
{
    QEventLoop loop;
    // closeEvent quits this loop through FModalLoop; it is cleared afterwards, so a later
    // non-modal close quits nothing.
    FModalLoop = &loop;
    FModalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    // When show leaves the form hidden, no loop runs and the result falls to mrCancel.
    if (isVisible())
        loop.exec();
    FModalLoop = nullptr;
    setWindowModality(Qt::NonModal);
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    return FModalResult;
}

void TForm::SetModalResult(int result)
{
    FModalResult = result;
    if (result != mrNone)
        close();
}

void TForm::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    GuardUserEvent([&] {
        if (OnCloseQuery)
            OnCloseQuery(this, canClose);
    });
    // A veto leaves the form shown and any modal loop running.
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    if (FModalLoop)
        FModalLoop->quit();
    TApplication* application = TApplication::Instance();
    if (application && application->MainForm() == this)
        application->Terminate();
}

void TForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only showings the program asks for are placed; those from the window system keep the window
    // where it is.
    if (!event->spontaneous())
        ApplyPosition();
}

void TForm::ApplyPosition()
{
    QRect area;
    if (FPosition == TPosition::poScreenCenter) {
        if (QScreen* screen = this->screen())
            area = screen->availableGeometry();
    } else if (FPosition == TPosition::poMainFormCenter) {
        TApplication* application = TApplication::Instance();
        TForm* mainForm = application ? application->MainForm() : nullptr;
        if (mainForm && mainForm != this) {
            // By the client areas: a window moved by its frame lands by the
            // frame it had when last shown, which a window manager may not
            // have told yet, so each showing would land elsewhere.
            const QRect main = mainForm->geometry();
            // Example: a main form at 100,100 sized 800x600 and this form sized 400x300 place this
            // form at 300,250.
            setGeometry(main.x() + (main.width() - width()) / 2,
                        main.y() + (main.height() - height()) / 2, width(), height());
            return;
        }
        if (QScreen* screen = this->screen())
            area = screen->availableGeometry();
    }
    // poDesigned, or no screen, leaves the window where it is.
    if (area.isNull())
        return;
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

bool FormLoading(const QWidget* control)
{
    // The nearest TForm among the control and its ancestors decides; a control in no form is never
    // loading.
    for (const QWidget* widget = control; widget; widget = widget->parentWidget())
        if (const auto* form = qobject_cast<const TForm*>(widget))
            return form->Loading();
    return false;
}
