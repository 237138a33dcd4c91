#include "bench/adding/WindowAdd.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/mainwindow/MainWindow.h"
#include "bench/support/ProcessFigures.h"
#include "engine/runtime/EngineStartup.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "vcl/core/Application.h"
#include "vcl/services/ScriptedDialogs.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

// Stops the window's run once its tasks convert: how long the command took,
// the longest the window's thread spent in one turn of its event loop until
// Stop's steps were through, and how long they took.
void MeasureStop(TForm1& AWindow, TAddFigures& AFigures)
{
    const auto converting = std::chrono::steady_clock::now();
    ProcessEventsUntil([&] { return SecondsSince(converting) > 0.5; });
    const auto start = std::chrono::steady_clock::now();
    AWindow.btnStopClick();
    AFigures.StopSeconds = SecondsSince(start);
    AFigures.StopLongestBlock = AFigures.StopSeconds;
    while (AWindow.StopUnderWay()) {
        const auto turn = std::chrono::steady_clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        AFigures.StopLongestBlock = std::max(AFigures.StopLongestBlock, SecondsSince(turn));
    }
    AFigures.StopEndSeconds = SecondsSince(start);
}

// Starts the window's rows as AKind says and measures it; the run is stopped
// once its queue has started.
void MeasureStart(TForm1& AWindow, TStartKind AKind, TAddFigures& AFigures)
{
    rusage mainBefore{}, mainAfter{};
    getrusage(RUSAGE_THREAD, &mainBefore);
    const auto start = std::chrono::steady_clock::now();
    if (AKind == TStartKind::skSideBySide) {
        AWindow.btnStartClick();
        AFigures.StartSeconds = SecondsSince(start);
        ProcessEventsUntil([&] { return !AWindow.StartPrepares(); });
    } else {
        // What Start did before: each row's task made here, then the queue.
        AWindow.button28Click();
        AWindow.DURUR.Start(1);
        AFigures.StartSeconds = SecondsSince(start);
    }
    AFigures.QueueSeconds = SecondsSince(start);
    getrusage(RUSAGE_THREAD, &mainAfter);
    AFigures.StartMainSeconds = CpuSeconds(mainAfter) - CpuSeconds(mainBefore);
    if (AKind == TStartKind::skSideBySide)
        MeasureStop(AWindow, AFigures);
    bool canClose = false;
    AWindow.FormCloseQuery(&AWindow, canClose);
}

}  // namespace

TAddFigures AddFolderThroughWindow(const std::string& AFolder, const std::string& AProgramFolder,
                                   int AProbeThreads, TStartKind AStart)
{
    TAddFigures figures;
    // Offscreen, with a HOME and a program folder of its own.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("DISPLAY");
    std::filesystem::create_directories(AProgramFolder + "/home");
    std::filesystem::create_directories(AProgramFolder + "/out");
    setenv("HOME", (AProgramFolder + "/home").c_str(), 1);
    SetProgramFolderForTests(AProgramFolder);
    int argc = 1;
    char name[] = "add_bench";
    char* argv[] = {name, nullptr};
    MainThread::SetMainThread();
    TEngineScope engine;
    TApplication application(argc, argv);
    TScriptedDialogs dialogs;
    TForm1 window;
    window.Loaded();
    window.Video_OutPut_Folder_Edit->SetText(QString::fromStdString(AProgramFolder + "/out"));
    window.FileOutPutPath = QString::fromStdString(AProgramFolder + "/out");
    window.AddProbeThreads = AProbeThreads;
    // The libraries load outside the measured command.
    if (!window.DURUR.LoadAVLib(ProgramFolder() + "/LibAV")) {
        std::snprintf(figures.Error, sizeof figures.Error, "%s", window.DURUR.LastErrMsg().c_str());
        return figures;
    }
    dialogs.AnswerSelectFolder(QString::fromStdString(AFolder));
    rusage before{}, after{}, mainBefore{}, mainAfter{};
    getrusage(RUSAGE_SELF, &before);
    getrusage(RUSAGE_THREAD, &mainBefore);
    const auto start = std::chrono::steady_clock::now();
    window.Button12Click();
    figures.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_SELF, &after);
    getrusage(RUSAGE_THREAD, &mainAfter);
    figures.CpuSeconds = CpuSeconds(after) - CpuSeconds(before);
    figures.MainSeconds = CpuSeconds(mainAfter) - CpuSeconds(mainBefore);
    figures.Faults = after.ru_minflt - before.ru_minflt;
    figures.Rows = window.lvFiles->Items().Count();
    if (AStart != TStartKind::skNone)
        MeasureStart(window, AStart, figures);
    figures.Ok = true;
    return figures;
}
