// The program's main block: the engine, the application object, the forms in
// their creation order, the message loop.

#include "app/mainwindow/MainWindow.h"
#include "app/system/SystemActions.h"
#include "engine/EngineStartup.h"
#include "platform/MainThread.h"
#include "previewer/Previewer.h"
#include "vcl/Application.h"
#include "vcl/SystemActions.h"

int main(int argc, char** argv)
{
    MainThread::SetMainThread();
    int result = 0;
    {
        TEngineScope engine;
        TApplication application(argc, argv);
        InstallPreviewer();
        TSystemActions systemActions;
        SetSystemActions(&systemActions);

        application.SetTitle(QStringLiteral("Morvik全能音频格式转换器"));
        application.SetHelpFile(QString());
        application.CreateForm<TForm1>();
        result = application.Run();
        SetSystemActions(nullptr);
    }
    MainThread::Shutdown();
    return result;
}
