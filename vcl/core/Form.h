#pragma once
// A form: a top-level window with a fixed client size, a position rule,
// modal showing and a stay-on-top style that can be switched while shown.
// Controls are created as children of Client().

#include <QMainWindow>
#include <functional>

#include "vcl/core/Events.h"

class QEventLoop;

// poMainFormCenter centres the client area on the main form's, at the same
// place at every showing.
enum class TPosition { poDesigned, poScreenCenter, poMainFormCenter };
enum class TFormStyle { fsNormal, fsStayOnTop };

class TForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Parent of the form's controls; its size is the client size.
    QWidget* Client() const { return FClient; }

    // True from construction until Loaded(): controls then raise no events
    // when their state is set.
    bool Loading() const { return FLoading; }
    // Ends building and runs OnCreate (an exception in it is shown, not thrown).
    void Loaded();

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    // Fixes the client area (the window cannot be resized).
    void SetClientSize(int width, int height);
    void SetPosition(TPosition position) { FPosition = position; }

    TFormStyle FormStyle() const { return FFormStyle; }
    // Switches the stay-on-top style without hiding the window or
    // recreating any native child window.
    void SetFormStyle(TFormStyle style);

    // Shows the form modally until ModalResult is set or it is closed.
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    // A result other than mrNone closes a modal form.
    void SetModalResult(int result);
    // Runs OnCloseQuery; hides the form when it may close. Closing the main
    // form ends the message loop.
    void Close() { close(); }

    TNotifyEvent OnCreate;
    std::function<void(QObject* Sender, bool& CanClose)> OnCloseQuery;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyPosition();

    QWidget* FClient;
    bool FLoading = true;
    TPosition FPosition = TPosition::poDesigned;
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    int FModalResult = 0;
    QEventLoop* FModalLoop = nullptr;
};

// True while the form that holds the control is being built.
bool FormLoading(const QWidget* control);
