#pragma once
// The application object: title, the forms in creation order, the message
// loop, message boxes under the application's title, and the guard that
// catches an exception where a user event entered the program.

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/services/Dialogs.h"

class QApplication;
class QTranslator;
class TForm;

class TApplication {
public:
    // Creates the Qt application unless one exists, lets Qt's own dialogs and
    // buttons speak Chinese, switches number parsing to the C locale and lets
    // the main-thread call queue drain from the loop.
    TApplication(int& argc, char** argv);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    // Frees the forms, the last created first.
    ~TApplication();

    static TApplication* Instance();

    QString Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    QString HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString& helpFile) { FHelpFile = helpFile; }

    // Builds a form, ends its building (running its OnCreate) and keeps it.
    // The first form created becomes the main form.
    template <class T, class... Args>
    T* CreateForm(Args&&... args)
    {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        T* result = form.get();
        AdoptForm(std::move(form));
        return result;
    }
    TForm* MainForm() const { return FMainForm; }

    // Shows the main form and runs the message loop until it closes.
    int Run();
    // Ends the message loop (the main form closing calls it).
    void Terminate();

    // A message box with one OK button, parented to the active form.
    int MessageBox(const QString& text, const QString& caption, TMsgDlgType type);
    // Shows the exception's message under the application's title.
    void HandleException(const std::exception& error);

private:
    void AdoptForm(std::unique_ptr<TForm> form);

    std::unique_ptr<QApplication> FOwnedQt;
    std::unique_ptr<QTranslator> FQtTranslation;
    QString FTitle;
    QString FHelpFile;
    std::vector<std::unique_ptr<TForm>> FForms;
    TForm* FMainForm = nullptr;
};

// Title of the application object, empty when there is none.
QString ApplicationTitle();

// Handles the events that wait now, user input included, without waiting
// for more: a long command run from an event keeps the window responsive.
void ProcessPendingEvents();
// Runs the event loop, user input included, until done() holds. Whatever
// makes it hold from another thread wakes the loop by queuing a call on the
// main thread (platform/MainThread.h).
void ProcessEventsUntil(const std::function<bool()>& done);

// Runs the body of a user event (a click, a key, a pick in a list). An
// exception escaping it is shown in a message box under the application's
// title and the program goes on. Handlers called from code are not guarded,
// so an exception unwinds the whole chain up to the event that started it.
void GuardUserEvent(const std::function<void()>& body) noexcept;
