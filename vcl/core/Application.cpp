#include "vcl/core/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTranslator>
#include <clocale>

#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "vcl/core/Form.h"

namespace {
TApplication* TheApplication = nullptr;  // main thread only

// Posts a drain of the main-thread call queue into the Qt event loop; called
// from any thread.
void WakeMainThread()
{
    if (QCoreApplication* qt = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            qt, [] { GuardUserEvent([] { MainThread::CheckSynchronize(); }); },
            Qt::QueuedConnection);
    }
}

void ShowErrorMessage(const QString& message)
{
    Dialogs().MessageBox(QApplication::activeWindow(), message, ApplicationTitle(),
                         TMsgDlgType::mtError);
}
}  // namespace

TApplication::TApplication(int& argc, char** argv)
{
    if (!QApplication::instance())
        FOwnedQt = std::make_unique<QApplication>(argc, argv);
    // The program's texts are Chinese; Qt's own (file dialogs, standard
    // buttons) come from Qt's Chinese translation, when it is installed, and
    // the file dialogs name dates and file types in Chinese. Numbers shown to
    // the user follow the system's locale (QLocale::system()), not this one.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto translation = std::make_unique<QTranslator>();
    if (translation->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translation.get()))
        FQtTranslation = std::move(translation);
    // Numbers handed to the media libraries are parsed by the C library.
    std::setlocale(LC_NUMERIC, "C");
    MainThread::SetMainThread();
    MainThread::SetWaker(WakeMainThread);
    TheApplication = this;
}

TApplication::~TApplication()
{
    MainThread::SetWaker({});
    while (!FForms.empty())
        FForms.pop_back();
    if (FQtTranslation)
        QCoreApplication::removeTranslator(FQtTranslation.get());
    if (TheApplication == this)
        TheApplication = nullptr;
}

TApplication* TApplication::Instance()
{
    return TheApplication;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm* raw = form.get();
    FForms.push_back(std::move(form));
    if (!FMainForm)
        FMainForm = raw;
    raw->Loaded();
}

int TApplication::Run()
{
    if (!FMainForm)
        return 0;
    FMainForm->show();
    return QApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::quit();
}

int TApplication::MessageBox(const QString& text, const QString& caption, TMsgDlgType type)
{
    return Dialogs().MessageBox(QApplication::activeWindow(), text, caption, type);
}

void TApplication::HandleException(const std::exception& error)
{
    ShowErrorMessage(QString::fromUtf8(error.what()));
}

void ProcessPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ProcessEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

QString ApplicationTitle()
{
    return TheApplication ? TheApplication->Title() : QString();
}

void GuardUserEvent(const std::function<void()>& body) noexcept
{
    QString message;
    try {
        body();
        return;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    try {
        ShowErrorMessage(message);
    } catch (...) {
        // Nothing is left to report to.
    }
}
