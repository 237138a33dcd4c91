// Adding one file, several files or a whole folder.

#include "app/mainwindow/MainWindow.h"

#include <QLocale>

#include "app/adding/InputFileCheck.h"
#include "app/adding/OpenDialogFilter.h"
#include "app/rows/AddedRow.h"
#include "app/rows/OutputFromParameters.h"
#include "engine/component/ConvertRecords.h"
#include "platform/Paths.h"
#include "vcl/files/FolderListing.h"

void TForm1::Button21Click(QObject* Sender)
{
    OpenDialog1.Filter = OpenDialogFilter();
    OpenDialog2.Filter = OpenDialogFilter();
}

void TForm1::LogFramed(const QString& ALine)
{
    Log(QString());
    Log(ALine);
    Log(QString());
}

bool TForm1::StartAddCommand()
{
    Button6Click(this);
    if (!DURUR.AVLibLoaded() && !DURUR.LoadAVLib(ProgramFolder() + "/LibAV")) {
        Log(QString::fromStdString(DURUR.LastErrMsg()));
        return false;
    }
    return true;
}

TForm1::TAddOutcome TForm1::AddMediaFile(const QString& AFileName, bool AEndIfVanished)
{
    const std::string path = AFileName.toStdString();
    // Start uses slot i for row i: the list never holds more rows than slots.
    if (TOptionSlots::ListFull(lvFiles->Items().Count())) {
        ShowMessage(QStringLiteral("最多只能添加501个文件！"), QStringLiteral("提示"));
        return TAddOutcome::aoEndCommand;
    }
    if (AEndIfVanished && !PathPresent(path))
        return TAddOutcome::aoEndCommand;
    // A FIFO or a device would block the probe; a broken link leads nowhere.
    if (!IsRegularFile(path)) {
        LogFramed(QStringLiteral("***File load error: ") + AFileName +
                  QStringLiteral(": not a regular file"));
        return TAddOutcome::aoSkipped;
    }
    TAVProbe& probe = DURUR.AVProbe();
    if (!probe.LoadFile(path)) {
        LogFramed(QStringLiteral("***File load error: ") +
                  QString::fromStdString(probe.LastErrMsg()));
        return TAddOutcome::aoSkipped;
    }
    ProgressBar1->SetPosition(0);
    Video_AddFileName = path;

    TInputOptions input;
    InitInputOptions(input);
    const int task = DURUR.AddTask(path, &input);
    if (task < 0) {
        LogFramed(QStringLiteral("***File open error: ") +
                  QString::fromStdString(DURUR.LastErrMsg()));
        return TAddOutcome::aoEndCommand;
    }
    Log(QString());
    if (TAVProbe* taskProbe = DURUR.GetTaskAVProbe(task, 0))
        Log(QString::fromStdString(taskProbe->FileInfoText()));
    T_Movie_PLayer_FileName = AFileName;

    Button5Click(this);
    Button13Click(this);
    TOutputOptions output = OutputOptionsFromParameters(*this);
    // The engine only sets the output up here; the file opens when the task
    // runs. An output that is the input itself is refused.
    if (!DURUR.SetOutputFile(task, Video_OutPutFileName, &output)) {
        const QString reason = QString::fromStdString(DURUR.LastErrMsg());
        DURUR.RemoveTask(task);
        LogFramed(QStringLiteral("***Cannot do convert, error: ") + reason);
        return TAddOutcome::aoEndCommand;
    }

    bsSkinPanel5->setVisible(false);
    const int row = lvFiles->Items().Count();
    const TAddedFile added{input.FileName, probe.FileStreamInfo().Duration, probe.FileSize(), task};
    AppendFileRow(AddedFileRow(added, output, *this, FormatPosition(), OptionPositions(),
                               QString(QLocale::system().decimalPoint()).toStdString()));
    EnableRowCommands(true);
    OptionSlots.Take(row, input, output);
    LogFramed(QStringLiteral("***Can do convert."));
    EnableGroup(TCommandGroup::cgStart, true);
    btnStart->setFocus();
    return TAddOutcome::aoAdded;
}

bool TForm1::AddMediaFiles(const QStringList& AFileNames)
{
    for (qsizetype index = AFileNames.size() - 1; index >= 0; --index)
        if (AddMediaFile(AFileNames[index], true) == TAddOutcome::aoEndCommand)
            return false;
    return true;
}

void TForm1::SelectLastRow()
{
    const int count = lvFiles->Items().Count();
    if (count == 0)
        return;
    lvFiles->Items()[count - 1]->SetSelected(true);
    lvFiles->setFocus();
}

std::optional<QStringList> TForm1::ChooseFiles(const TOpenFileRequest& ADialog)
{
    const TOpenFileResult chosen = Dialogs().OpenFile(this, ADialog);
    if (!chosen.Accepted || chosen.Files.isEmpty() || !PathPresent(chosen.Files[0].toStdString()))
        return std::nullopt;
    return chosen.Files;
}

void TForm1::btnAddClick(QObject* Sender)
{
    if (!StartAddCommand())
        return;
    const std::optional<QStringList> files = ChooseFiles(OpenDialog1);
    if (files && AddMediaFile(files->front(), false) == TAddOutcome::aoAdded)
        SelectLastRow();
}

void TForm1::Button8Click(QObject* Sender)
{
    if (!StartAddCommand())
        return;
    const std::optional<QStringList> files = ChooseFiles(OpenDialog2);
    if (files && AddMediaFiles(*files))
        SelectLastRow();
}

void TForm1::Button12Click(QObject* Sender)
{
    if (!StartAddCommand())
        return;
    const int rowsBefore = lvFiles->Items().Count();
    const std::optional<QString> folder =
        Dialogs().SelectFolder(this, bsSkinSelectDirectoryDialog1, QString());
    if (!folder || folder->isEmpty() || !IsFolder(folder->toStdString()))
        return;
    ListBox1->Items().Clear();
    // An unreadable folder lists nothing.
    for (const QString& file : GetFilenames(*folder, QStringLiteral("*.*")).value_or(QStringList()))
        ListBox1->Items().Add(file);
    QStringList files;
    for (int index = 0; index < ListBox1->Items().Count(); ++index)
        files << ListBox1->Items()[index];
    if (!AddMediaFiles(files))
        return;
    SelectLastRow();
    if (lvFiles->Items().Count() <= rowsBefore)
        ShowMessage(QStringLiteral("在该目录没有发现可以用的视频或音频文件！"),
                    QStringLiteral("提示"));
}
