// The batch run: start, pause, resume, stop, progress, termination and the after-done actions.

#include "app/mainwindow/MainWindow.h"

void TForm1::btnStartClick(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::button28Click(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::Button22Click(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::Button23Click(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::btnPauseClick(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::btnResumeClick(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::btnStopClick(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::DURURProgress(TCustomFFmpegVCL* Sender, PProgressInfo AProgressInfo)
{
    // Filled by the batch run.
}

void TForm1::DURURTerminate(TCustomFFmpegVCL* Sender, const TTerminateInfo& ATerminateInfo)
{
    // Filled by the batch run.
}

void TForm1::Button20Click(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::Button25Click(QObject* Sender)
{
    // Filled by the batch run.
}

void TForm1::Button29Click(QObject* Sender)
{
    // Filled by the batch run.
}

bool TForm1::SetPrivilege(const QString& PrivilegeName, bool Enable)
{
    // Linux has no per-process shutdown privilege: the system's policy
    // decides when the power-off is asked for.
    return true;
}
