// Adding one file, several files or a whole folder.

#include "app/mainwindow/MainWindow.h"

#include <QLocale>
#include <system_error>

#include "app/adding/OpenDialogFilter.h"
#include "app/options_dialog/OptionsDialog.h"
#include "app/rows/AddedRow.h"
#include "catalogue/OutputFromParameters.h"
#include "engine/component/ConversionMemory.h"
#include "engine/component/ConvertRecords.h"
#include "platform/InputFileCheck.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "vcl/core/Application.h"
#include "vcl/core/Utf8Text.h"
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
        Log(Utf8Text(DURUR.LastErrMsg()));
        return false;
    }
    // Said once here, rather than as the reason of every file refused.
    const QString folder = OutputFolderText();
    if (!DURUR.FolderCanHoldFile(folder.toStdString())) {
        ShowMessage(QStringLiteral("输出文件夹的路径过长，其中无法保存任何文件：\n%1\n\n"
                                   "请在“常规设置”页上点击“浏览”，另选一个输出文件夹。")
                        .arg(folder),
                    QStringLiteral("提示"));
        return false;
    }
    return true;
}

void TForm1::RefuseFile(const TFileReason& AFile, const QString& ALogLine,
                        std::vector<TFileReason>& ASkipped)
{
    if (!ALogLine.isEmpty())
        LogFramed(ALogLine);
    ASkipped.push_back(AFile);
}

std::optional<TForm1::TAddOutcome> TForm1::CheckAddedPath(const QString& AFileName,
                                                          bool AEndIfVanished,
                                                          std::vector<TFileReason>& ASkipped)
{
    const std::string path = AFileName.toStdString();
    // Start uses slot i for row i: the list never holds more rows than slots.
    // The message says why this file and the rest are not added.
    if (TOptionSlots::ListFull(lvFiles->Items().Count())) {
        ShowMessage(QStringLiteral("最多只能添加501个文件！"), QStringLiteral("提示"));
        return TAddOutcome::aoEndCommand;
    }
    // Nothing can be looked at under such a name; the reason is the one the
    // prober gives a name too long to hand over.
    if (PathTooLong(path)) {
        const QString reason =
            AFileName + QStringLiteral(": ") +
            Utf8Text(std::make_error_code(std::errc::filename_too_long).message());
        RefuseFile({AFileName, reason, AVERROR(ENAMETOOLONG)},
                   QStringLiteral("***File load error: ") + reason, ASkipped);
        return TAddOutcome::aoSkipped;
    }
    if (AEndIfVanished && !PathPresent(path)) {
        RefuseFile({AFileName, Utf8Text(AVErrorMessage(path, AVERROR(ENOENT))), AVERROR(ENOENT)},
                   QString(), ASkipped);
        return TAddOutcome::aoEndCommand;
    }
    // A FIFO or a device would block the probe; a broken link leads nowhere.
    if (!IsRegularFile(path)) {
        const QString reason = Utf8Text(AVErrorMessage(path, AVERROR_NOT_REGULAR_FILE));
        RefuseFile({AFileName, reason, AVERROR_NOT_REGULAR_FILE},
                   QStringLiteral("***File load error: ") + reason, ASkipped);
        return TAddOutcome::aoSkipped;
    }
    return std::nullopt;
}

TAVProbe* TForm1::ProbeAddedFile(const QString& AFileName, TPreparedFile* APrepared,
                                 std::vector<TFileReason>& ASkipped)
{
    const bool probedAhead = APrepared && APrepared->Probe;
    TAVProbe& probe = probedAhead ? *APrepared->Probe : DURUR.AVProbe();
    if (probedAhead ? APrepared->ProbeOk : probe.LoadFile(AFileName.toStdString()))
        return &probe;
    const QString reason = Utf8Text(probe.LastErrMsg());
    RefuseFile({AFileName, reason, probe.LastErrCode()},
               QStringLiteral("***File load error: ") + reason, ASkipped);
    return nullptr;
}

std::optional<int> TForm1::AddFileTask(const QString& AFileName, TInputOptions& AInput,
                                       TPreparedFile* APrepared, std::vector<TFileReason>& ASkipped)
{
    InitInputOptions(AInput);
    const int task = DURUR.AddTask(AFileName.toStdString(), &AInput, APrepared);
    if (task < 0) {
        const QString reason = Utf8Text(DURUR.LastErrMsg());
        RefuseFile({AFileName, reason, DURUR.LastErrCode()},
                   QStringLiteral("***File open error: ") + reason, ASkipped);
        return std::nullopt;
    }
    Log(QString());
    if (TAVProbe* taskProbe = DURUR.GetTaskAVProbe(task, 0))
        Log(Utf8Text(taskProbe->FileInfoText()));
    T_Movie_PLayer_FileName = AFileName;
    return task;
}

bool TForm1::SetAddedFileOutput(const QString& AFileName, int ATask, TOutputOptions& AOutput,
                                std::vector<TFileReason>& ASkipped)
{
    Button5Click(this);
    Button13Click(this);
    AOutput = OutputOptionsFromParameters(*this);
    // The engine only sets the output up here; the file opens when the task
    // runs. An output that is the input itself is refused.
    if (DURUR.SetOutputFile(ATask, Video_OutPutFileName, &AOutput))
        return true;
    const QString reason = Utf8Text(DURUR.LastErrMsg());
    const int kind = DURUR.LastErrCode();
    DURUR.RemoveTask(ATask);
    RefuseFile({AFileName, reason, kind}, QStringLiteral("***Cannot do convert, error: ") + reason,
               ASkipped);
    return false;
}

void TForm1::AppendAddedFile(const TInputOptions& AInput, const TOutputOptions& AOutput,
                             TAVProbe& AProbe, int ATask)
{
    bsSkinPanel5->setVisible(false);
    const int row = lvFiles->Items().Count();
    const TAddedFile added{AInput.FileName, AProbe.FileStreamInfo().Duration, AProbe.FileSize(),
                           ATask};
    AppendFileRow(AddedFileRow(added, AOutput, *this, FormatPosition(), OptionPositions(),
                               QString(QLocale::system().decimalPoint()).toStdString()));
    // While several files are added, the commands wait until the add ends.
    if (!FAdding)
        EnableRowCommands(true);
    OptionSlots.Take(row, AInput, AOutput);
    LogFramed(QStringLiteral("***Can do convert."));
    if (!FAdding) {
        EnableGroup(TCommandGroup::cgStart, true);
        btnStart->setFocus();
    }
}

TForm1::TAddOutcome TForm1::AddMediaFile(const QString& AFileName, bool AEndIfVanished,
                                         std::vector<TFileReason>& ASkipped,
                                         TTaskPreparation* APreparation, size_t AIndex)
{
    // The workers go on past a file refused before its probe is taken.
    if (APreparation)
        APreparation->MoveTo(AIndex);
    if (const auto refused = CheckAddedPath(AFileName, AEndIfVanished, ASkipped))
        return *refused;
    // A file the workers probed: the window keeps running until it is ready.
    TPreparedFile* prepared = nullptr;
    if (APreparation) {
        ProcessEventsUntil(
            [&] { return APreparation->Ready(AIndex) || FAddStop != TAddStop::asNone; });
        if (FAddStop != TAddStop::asNone)
            return TAddOutcome::aoStopped;
        prepared = &APreparation->Take(AIndex);
    }
    TAVProbe* probe = ProbeAddedFile(AFileName, prepared, ASkipped);
    if (!probe)
        return TAddOutcome::aoSkipped;
    ProgressBar1->SetPosition(0);
    Video_AddFileName = AFileName.toStdString();

    TInputOptions input;
    const std::optional<int> task = AddFileTask(AFileName, input, prepared, ASkipped);
    if (!task)
        return TAddOutcome::aoEndCommand;
    TOutputOptions output;
    if (!SetAddedFileOutput(AFileName, *task, output, ASkipped))
        return TAddOutcome::aoEndCommand;
    AppendAddedFile(input, output, *probe, *task);
    return TAddOutcome::aoAdded;
}

std::unique_ptr<TTaskPreparation> TForm1::PrepareFiles(const std::vector<std::string>& AFileNames)
{
    const int workers =
        AddProbeThreads >= 0
            ? AddProbeThreads
            : TTaskPreparation::WorkersFor(AFileNames.size(), Form5 ? Form5->FilesAtOnce() : 1);
    if (workers <= 0)
        return nullptr;
    // Each ready file wakes the event loop that waits for it.
    return std::make_unique<TTaskPreparation>(
        DURUR, AFileNames,
        TTaskPreparation::ForWorkers(workers, true, [] { MainThread::Queue([] {}); }));
}

TForm1::TAddEnd TForm1::AddMediaFiles(const QStringList& AFileNames,
                                      std::vector<TFileReason>& ASkipped, bool AEndIfVanished)
{
    // While the event loop runs, nothing else changes the list or starts a
    // run, and Stop ends the add. The commands are put back as they were,
    // then as the files added left them.
    const TCommandStates commands =
        CommandStates({TCommandGroup::cgAdd, TCommandGroup::cgRemove, TCommandGroup::cgMove,
                       TCommandGroup::cgRename, TCommandGroup::cgClear, TCommandGroup::cgStart,
                       TCommandGroup::cgStop});
    for (TCommandGroup group :
         {TCommandGroup::cgAdd, TCommandGroup::cgRemove, TCommandGroup::cgMove,
          TCommandGroup::cgRename, TCommandGroup::cgClear, TCommandGroup::cgStart})
        EnableGroup(group, false);
    EnableGroup(TCommandGroup::cgStop, true);
    Button22Click(this);
    lvFiles->setEnabled(false);
    FAdding = true;
    FAddStop = TAddStop::asNone;
    // However the add ends.
    struct TRelease {
        TForm1& Form;
        const TCommandStates& Commands;
        const int RowsBefore;
        ~TRelease()
        {
            Form.FAdding = false;
            Form.lvFiles->setEnabled(true);
            Form.Button23Click(&Form);
            Form.RestoreCommandStates(Commands);
            if (Form.lvFiles->Items().Count() > RowsBefore) {
                Form.EnableRowCommands(true);
                Form.EnableGroup(TCommandGroup::cgStart, true);
                Form.btnStart->setFocus();
            }
        }
    } release{*this, commands, lvFiles->Items().Count()};

    std::vector<std::string> order;
    for (const QString& file : AFileNames)
        order.push_back(file.toStdString());
    // Gone (its workers joined) before the commands come back; then what its
    // probes kept goes back, as the list may wait long for its Start.
    struct TGiveBack {
        ~TGiveBack() { ReleaseFreedMemory(); }
    } giveBack;
    const std::unique_ptr<TTaskPreparation> preparation = PrepareFiles(order);
    for (size_t turn = 0; turn < order.size(); ++turn) {
        const qsizetype index = static_cast<qsizetype>(turn);
        ProcessPendingEvents();
        const size_t skipped = ASkipped.size();
        const TAddOutcome outcome = FAddStop != TAddStop::asNone
                                        ? TAddOutcome::aoStopped
                                        : AddMediaFile(AFileNames[index], AEndIfVanished, ASkipped,
                                                       preparation.get(), turn);
        if (outcome == TAddOutcome::aoStopped)
            return FAddStop == TAddStop::asClosing ? TAddEnd::aeClosing : TAddEnd::aeStopped;
        if (outcome != TAddOutcome::aoEndCommand)
            continue;
        // A full list has said so itself.
        if (ASkipped.size() > skipped)
            for (qsizetype rest = index + 1; rest < AFileNames.size(); ++rest)
                ASkipped.push_back({AFileNames[rest], QStringLiteral("添加已中止")});
        return TAddEnd::aeEnded;
    }
    return TAddEnd::aeAll;
}

void TForm1::ShowSkippedFiles(const std::vector<TFileReason>& ASkipped, const QString& APrefix)
{
    if (ASkipped.empty())
        return;
    const QString list = FileListMessage(QStringLiteral("以下文件没有添加："), ASkipped);
    ShowMessage(APrefix.isEmpty() ? list : APrefix + QStringLiteral("\n\n") + list,
                QStringLiteral("提示"));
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
    if (!chosen.Accepted || chosen.Files.isEmpty())
        return std::nullopt;
    // A name too long to look at is added, to say why it is not.
    const std::string first = chosen.Files[0].toStdString();
    if (!PathPresent(first) && !PathTooLong(first))
        return std::nullopt;
    return chosen.Files;
}

void TForm1::btnAddClick(QObject* Sender)
{
    if (!StartAddCommand())
        return;
    const std::optional<QStringList> files = ChooseFiles(OpenDialog1);
    if (!files)
        return;
    // Probed on a worker as several files are, the window running meanwhile.
    std::vector<TFileReason> skipped;
    const int rowsBefore = lvFiles->Items().Count();
    const TAddEnd end = AddMediaFiles(QStringList{files->front()}, skipped, false);
    if (end == TAddEnd::aeClosing)
        return;
    if (end == TAddEnd::aeAll && lvFiles->Items().Count() > rowsBefore)
        SelectLastRow();
    ShowSkippedFiles(skipped);
}

void TForm1::Button8Click(QObject* Sender)
{
    if (!StartAddCommand())
        return;
    const std::optional<QStringList> files = ChooseFiles(OpenDialog2);
    if (!files)
        return;
    std::vector<TFileReason> skipped;
    const TAddEnd end = AddMediaFiles(*files, skipped);
    if (end == TAddEnd::aeClosing)
        return;
    if (end != TAddEnd::aeEnded)
        SelectLastRow();
    ShowSkippedFiles(skipped);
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
    // An unreadable folder lists nothing. A name that is not valid UTF-8
    // cannot be opened again from its text: it is skipped, with the reason.
    QStringList undecodable;
    const QStringList listed =
        GetFilenames(*folder, QStringLiteral("*.*"), &undecodable).value_or(QStringList());
    for (const QString& file : listed)
        ListBox1->Items().Add(file);
    std::vector<TFileReason> skipped;
    for (const QString& file : undecodable)
        skipped.push_back({file, QStringLiteral("文件名不是有效的UTF-8编码")});
    QStringList files;
    for (int index = 0; index < ListBox1->Items().Count(); ++index)
        files << ListBox1->Items()[index];
    const TAddEnd end = AddMediaFiles(files, skipped);
    if (end == TAddEnd::aeClosing)
        return;
    if (end == TAddEnd::aeEnded) {
        ShowSkippedFiles(skipped);
        return;
    }
    SelectLastRow();
    const QString nothingFound = QStringLiteral("在该目录没有发现可以用的视频或音频文件！");
    // A stopped add has not looked at every file.
    if (lvFiles->Items().Count() > rowsBefore || end == TAddEnd::aeStopped)
        ShowSkippedFiles(skipped);
    else if (skipped.empty())
        ShowMessage(nothingFound, QStringLiteral("提示"));
    else
        ShowSkippedFiles(skipped, nothingFound);
}
