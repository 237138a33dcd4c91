// The program's main block: the engine, the application object, the forms in
// their creation order, the message loop.

#include <QApplication>
#include <csignal>

#include "app/about/AboutBox.h"
#include "app/mainwindow/MainWindow.h"
#include "app/options_dialog/OptionsDialog.h"
#include "app/pictures/ProgramIcon.h"
#include "app/system/EndSignals.h"
#include "app/system/SystemActions.h"
#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "player/display/SdlEnvironment.h"
#include "previewer/Previewer.h"
#include "settings_form/HiddenSettingsForm.h"
#include "vcl/core/Application.h"
#include "vcl/services/SystemActions.h"

int main(int argc, char** argv)
{
    // A write past the file-size limit fails with its error (EFBIG), which the
    // settings file and the conversions report, rather than ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A logout's SIGTERM ends the program also while the preview runs SDL.
    EndOnTerminationSignals();
    // Before any thread starts: the player changes no environment later.
    PrepareSdlEnvironment();
    MainThread::SetMainThread();
    int result = 0;
    {
        TEngineScope engine;
        // Outlives the forms, which the application frees.
        TSystemActions systemActions;
        TApplication application(argc, argv);
        QApplication::setWindowIcon(ProgramIcon());
        InstallPreviewer();
        SetSystemActions(&systemActions);

        application.SetTitle(QStringLiteral("Morvik全能音频格式转换器"));
        application.SetHelpFile(QString());
        TForm1* form1 = application.CreateForm<TForm1>();
        form1->Form2 = application.CreateForm<TForm2>();
        form1->Form5 = application.CreateForm<TForm5>(form1->DURUR, form1->Settings);
        application.CreateForm<TForm6>(*form1);
        result = application.Run();
    }
    SetSystemActions(nullptr);
    MainThread::Shutdown();
    return result;
}
