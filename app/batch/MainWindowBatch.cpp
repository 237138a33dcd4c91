// The batch run: start, pause, resume, stop, progress, termination and the
// after-done actions.

#include "app/mainwindow/MainWindow.h"

#include <QFileInfo>
#include <QLocale>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/batch/OutputTargets.h"
#include "app/batch/ProgressTexts.h"
#include "app/messages/ReasonText.h"
#include "app/options_dialog/OptionsDialog.h"
#include "app/rows/OutputFromRow.h"
#include "app/rows/RowExtras.h"
#include "app/rows/RowLayout.h"
#include "app/rows/RowTexts.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "vcl/core/Application.h"
#include "vcl/core/Utf8Text.h"
#include "vcl/services/SystemActions.h"

namespace {

// A refused Start runs nothing: what the component still reports of the
// run before it waits until the box is closed.
void RefuseStart(TForm1& AForm, const QString& AText)
{
    const auto hold = AForm.FTerminationHandover.Hold();
    AForm.OpenMessageBox(AText, QStringLiteral("提示"), TMsgDlgType::mtWarning);
}

QString CannotStartText(const std::string& AFile, const QString& AReason)
{
    return QStringLiteral("无法开始转换：\n%1\n%2").arg(Utf8Text(AFile), AReason);
}

QString ConflictText(const TOutputConflict& AConflict)
{
    if (AConflict.Kind == TOutputConflict::TKind::SameTarget)
        return QStringLiteral("无法开始转换，两个文件的输出文件相同：\n%1\n%2\n输出文件：%3")
            .arg(Utf8Text(AConflict.Input), Utf8Text(AConflict.OtherInput),
                 Utf8Text(AConflict.Target));
    return QStringLiteral("无法开始转换，输出文件会覆盖输入文件：\n%1\n输出文件：%2")
        .arg(Utf8Text(AConflict.Input), Utf8Text(AConflict.Target));
}

// Why a row's input cannot be converted any more, or nullopt. Opening a FIFO
// or a device to probe it could block the window.
std::optional<std::string> InputFileProblem(const std::string& APath)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::status(APath, error)))
        return std::nullopt;
    return error ? error.message() : std::string("not a regular file");
}

// The row at a task index, or null: rows and tasks may disagree.
TListItem* RowAt(const TForm1& AForm, int AIndex)
{
    if (AIndex < 0 || AIndex >= AForm.lvFiles->Items().Count())
        return nullptr;
    return AForm.lvFiles->Items()[AIndex];
}

TRowSettings RowSettingsOf(const TListItem& ARow)
{
    TRowSettings settings;
    for (int item = TRowSettings::First; item < SubItemCount; ++item)
        settings[static_cast<TSubItem>(item)] = ARow.SubItems()[item].toStdString();
    return settings;
}

// What a Start converts: each row's input, and its output file in the
// output folder of this moment, shown in the row.
struct TStartPlan {
    std::vector<std::string> Inputs;
    std::vector<std::string> Targets;
};

// Every row's input still a regular file, every output planned, and each
// row's slot records filled for its task (row i on slot i). None, after a
// message naming the file, when a row cannot be converted: then nothing is
// locked and no task is built.
std::optional<TStartPlan> PlanStart(TForm1& AForm, TOptionSlots& AOptionSlots)
{
    TbsSkinListView::TListItems& rows = AForm.lvFiles->Items();
    std::vector<TRowFiles> files;
    for (int i = 0; i < rows.Count(); ++i) {
        const std::string input = rows[i]->Caption().toStdString();
        if (const auto problem = InputFileProblem(input)) {
            RefuseStart(AForm, CannotStartText(input, Utf8Text(*problem)));
            return std::nullopt;
        }
        // Numbered afresh at every Start, so names do not grow from run to run.
        files.push_back({input, OutputNameBase(*rows[i]).toStdString()});
    }
    TOutputPlan outputs =
        PlanOutputs(files, AForm.FileOutPutPath.toStdString(), AForm.OverwriteOutputFile());
    if (outputs.Conflict) {
        RefuseStart(AForm, ConflictText(*outputs.Conflict));
        return std::nullopt;
    }
    TStartPlan plan;
    for (int i = 0; i < rows.Count(); ++i) {
        rows[i]->SubItems().Set(siOutputName, Utf8Text(ExtractFileName(outputs.Targets[i])));
        try {
            AOptionSlots.IO1(i).FileName = files[i].Input;
            ApplyRowSettings(RowSettingsOf(*rows[i]), AOptionSlots.OO1(i));
        } catch (const std::exception& error) {
            RefuseStart(AForm, CannotStartText(files[i].Input, Utf8Text(error.what())));
            return std::nullopt;
        }
        plan.Inputs.push_back(files[i].Input);
    }
    plan.Targets = std::move(outputs.Targets);
    return plan;
}

// Row ARow's task with its output, from its slot records; APrepared: made
// ahead on a worker. The reason when it cannot be made.
std::optional<QString> AddRowTask(TForm1& AForm, TOptionSlots& AOptionSlots, int ARow,
                                  const std::string& ATarget, TPreparedFile* APrepared)
{
    try {
        TInputOptions& input = AOptionSlots.IO1(ARow);
        const int task = AForm.DURUR.AddTask(input.FileName, &input, APrepared);
        if (task < 0 ||
            !AForm.DURUR.SetOutputFile(task, ATarget, &AOptionSlots.OO1(ARow), APrepared))
            return Utf8Text(AForm.DURUR.LastErrMsg());
        return std::nullopt;
    } catch (const std::exception& error) {
        return Utf8Text(error.what());
    }
}

// One task per row, made here one after the other. When a row cannot be
// converted, a message names the file and no task is left half built.
void RebuildTasks(TForm1& AForm, TOptionSlots& AOptionSlots)
{
    const std::optional<TStartPlan> plan = PlanStart(AForm, AOptionSlots);
    if (!plan)
        return;
    AForm.DURUR.ClearTasks();
    for (size_t i = 0; i < plan->Inputs.size(); ++i)
        if (const auto failure =
                AddRowTask(AForm, AOptionSlots, static_cast<int>(i), plan->Targets[i], nullptr)) {
            AForm.DURUR.ClearTasks();
            RefuseStart(AForm, CannotStartText(plan->Inputs[i], *failure));
            return;
        }
}

// A run begins: no row shows what an earlier run made of it, and the run
// notes each target as it is.
void BeginRunRecords(TForm1& AForm, const std::vector<std::string>& ATargets)
{
    TbsSkinListView::TListItems& rows = AForm.lvFiles->Items();
    // A change redraws the row: only what shows something is changed.
    for (int i = 0; i < rows.Count(); ++i) {
        for (TSubItem item : {siProgress, siFPS, siCurrentTime, siCurrentSize})
            if (!rows[i]->SubItems()[item].isEmpty())
                rows[i]->SubItems().Set(item, QString());
        if (!RowHint(*rows[i]).isEmpty())
            SetRowHint(*rows[i], QString());
    }
    AForm.FBatchRun.Begin(ATargets);
    AForm.FFailureBox.BeginRun();
    // An ended run whose end still waited for a box ends with the new one.
    AForm.FRunEnded = false;
}

// A task's end in its row at once, whatever box is open; a failure joins
// the run's box.
void EndOfTask(TForm1& AForm, const TTerminateInfo& AInfo)
{
    TListItem* row = RowAt(AForm, AInfo.TaskIndex);
    const TRowOutcome outcome = AForm.FBatchRun.End(AInfo.TaskIndex, AInfo);
    if (row) {
        const std::optional<TOnDisk> onDisk = AForm.FBatchRun.OnDisk(AInfo.TaskIndex);
        const TOutcomeTexts texts = OutcomeTexts(outcome, AInfo, onDisk);
        row->SubItems().Set(siProgress, Utf8Text(texts.Progress));
        SetRowHint(*row, ReasonText(Utf8Text(texts.Hint), texts.HintKind));
        // What the output's name holds now, not what the task last wrote:
        // a stopped task's file may be gone and the old one kept; nothing of
        // a failed one's stays.
        row->SubItems().Set(siCurrentSize,
                            texts.Size
                                ? Utf8Text(SizeText(static_cast<int64_t>(*texts.Size),
                                                    QLocale::system().decimalPoint().toStdString()))
                                : QString());
    }
    if (AInfo.Exception) {
        AForm.FFailureBox.Add(
            {row ? row->Caption() : QString(), Utf8Text(AInfo.ExceptionMsg), AInfo.ExceptionCode});
        if (AForm.FFailureBox.Waiting())
            AForm.QueueShowWhatWaits();
    }
}

void SetChoiceControls(TForm1& AForm, bool AEnabled)
{
    AForm.SetOptionListsEnabled(AEnabled);
    for (QWidget* control : std::initializer_list<QWidget*>{
             AForm.bsSkinOfficeComboBox2, AForm.bsSkinOfficeComboBox1, AForm.bsSkinButton5})
        control->setEnabled(AEnabled);
    AForm.bsSkinOfficeComboBox2->update();
    AForm.bsSkinOfficeComboBox2->repaint();
}

// The toolbar's "开始" and the menu's "开始转换"; the hidden button stays as
// it is, they run it anyway.
void EnableStartCommands(TForm1& AForm)
{
    AForm.bsSkinButton2->setEnabled(true);
    AForm.N7->SetEnabled(true);
}

void RunAfterDoneAction(TForm1& AForm)
{
    // Before the options dialog exists its default holds: open the folder.
    const std::optional<TAfterDone> action =
        AfterDoneAction(AForm.Form5 ? AForm.Form5->AfterDoneChoice() : TAfterDone::adOpenFolder,
                        AForm.FBatchRun.Stopped(), AForm.FBatchRun.WroteAny());
    if (!action)
        return;
    switch (*action) {
    case TAfterDone::adOpenFolder:
        AForm.Button20Click(&AForm);
        break;
    case TAfterDone::adPowerOff:
        AForm.Button25Click(&AForm);
        break;
    case TAfterDone::adPlaySound:
        AForm.Button29Click(&AForm);
        break;
    case TAfterDone::adNothing:
        break;
    }
}

// The commands as the end of the queue leaves them, at once; the rows can
// be edited again. Clearing the tasks and the after-done action wait for
// the boxes (ShowWhatWaits).
void EndOfQueue(TForm1& AForm)
{
    AForm.EnableRowCommands(AForm.lvFiles->Items().Count() > 0);
    AForm.EnableGroup(TCommandGroup::cgStop, false);
    AForm.EnableGroup(TCommandGroup::cgPause, false);
    AForm.EnableGroup(TCommandGroup::cgResume, false);
    AForm.Button23Click(&AForm);
    AForm.EnableGroup(TCommandGroup::cgAdd, true);
    EnableStartCommands(AForm);
    AForm.FRunEnded = true;
    AForm.QueueShowWhatWaits();
}

}  // namespace

void TForm1::btnStartClick(QObject* Sender)
{
    // The toolbar and the menu run it anyway: not before a Stop has cleared
    // the tasks.
    if (FBatchStop.UnderWay())
        return;
    if (Form5)
        if (const auto priority = Form5->ChosenThreadPriority())
            DURUR.SetThreadPriority(*priority);
    std::optional<TStartPlan> plan = PlanStart(*this, OptionSlots);
    if (!plan)
        return;
    BeginRunRecords(*this, plan->Targets);
    {
        // A stopped run's late notifications go; this run's wait until the
        // component runs it.
        const auto hold = FTerminationHandover.Hold();
        FTerminationHandover.BeginRun();
    }
    const size_t rows = plan->Inputs.size();
    FStarting.emplace();
    // The tasks are made on workers side by side while the window runs; the
    // queue starts once the last is taken over (TakeStartTasks). A call
    // queued for a Start that has ended finds it gone.
    const auto takeReady = [this, alive = std::weak_ptr<int>(FStarting->Alive)] {
        MainThread::Queue([this, alive] {
            if (!alive.expired())
                TakeStartTasks();
        });
    };
    TTaskPreparation::TSettings settings = TTaskPreparation::ForWorkers(
        TTaskPreparation::WorkersFor(rows, Form5 ? Form5->FilesAtOnce() : 1), false, takeReady);
    for (size_t i = 0; i < rows; ++i) {
        settings.FileOptions.push_back(OptionSlots.IO1(static_cast<int>(i)));
        settings.Outputs.push_back({plan->Targets[i], OptionSlots.OO1(static_cast<int>(i))});
    }
    FStarting->Inputs = plan->Inputs;
    FStarting->Targets = std::move(plan->Targets);
    FStarting->Commands =
        CommandStates({TCommandGroup::cgAdd, TCommandGroup::cgRemove, TCommandGroup::cgMove,
                       TCommandGroup::cgRename, TCommandGroup::cgClear, TCommandGroup::cgStart,
                       TCommandGroup::cgStop, TCommandGroup::cgPause, TCommandGroup::cgResume});
    EnableGroup(TCommandGroup::cgAdd, false);
    Button22Click(this);
    // Progress finds its row by index: the rows stay put while the batch runs.
    for (TCommandGroup group :
         {TCommandGroup::cgRemove, TCommandGroup::cgMove, TCommandGroup::cgRename,
          TCommandGroup::cgClear, TCommandGroup::cgStart})
        EnableGroup(group, false);
    EnableGroup(TCommandGroup::cgStop, chkThreadMode->Checked());
    // Nothing runs to be paused until the queue starts.
    EnableGroup(TCommandGroup::cgPause, false);
    EnableGroup(TCommandGroup::cgResume, false);
    FStarting->Preparation =
        std::make_unique<TTaskPreparation>(DURUR, std::move(plan->Inputs), std::move(settings));
    // Also with no row.
    takeReady();
}

void TForm1::TakeStartTasks()
{
    if (!FStarting)
        return;
    TStarting& start = *FStarting;
    // The add's tasks go before the first of the run's joins the list:
    // here, not in Start, which returns at once.
    if (start.Next == 0)
        DURUR.ClearTasks();
    while (start.Next < start.Targets.size() && start.Preparation->Ready(start.Next)) {
        const size_t i = start.Next;
        TPreparedFile& file = start.Preparation->Take(i);
        if (const auto failure =
                AddRowTask(*this, OptionSlots, static_cast<int>(i), start.Targets[i], &file)) {
            // Refused as before anything was locked; no call left queued
            // finds this Start while the message is open.
            const QString text = CannotStartText(start.Inputs[i], *failure);
            const TCommandStates commands = std::move(start.Commands);
            FStarting.reset();
            DURUR.ClearTasks();
            FTerminationHandover.EndUnstartedRun(true);
            RestoreCommandStates(commands);
            Button23Click(this);
            RefuseStart(*this, text);
            return;
        }
        ++start.Next;
    }
    if (start.Next < start.Targets.size())
        return;
    FStarting.reset();
    // What the component reports waits until Start is through.
    const auto hold = FTerminationHandover.Hold();
    EnableGroup(TCommandGroup::cgPause, chkThreadMode->Checked());
    // A run that ended paused left "继续" on the toolbar.
    bsSkinButton11->setVisible(true);
    bsSkinButton12->setVisible(false);
    DURUR.Start(Form5 ? Form5->FilesAtOnce() : 1);
}

void TForm1::button28Click(QObject* Sender)
{
    RebuildTasks(*this, OptionSlots);
}

void TForm1::Button22Click(QObject* Sender)
{
    SetChoiceControls(*this, false);
}

void TForm1::Button23Click(QObject* Sender)
{
    SetChoiceControls(*this, true);
}

void TForm1::btnPauseClick(QObject* Sender)
{
    if (FBatchStop.UnderWay())
        return;
    EnableGroup(TCommandGroup::cgPause, false);
    EnableGroup(TCommandGroup::cgResume, true);
    DURUR.Pause();
}

void TForm1::btnResumeClick(QObject* Sender)
{
    if (FBatchStop.UnderWay())
        return;
    EnableGroup(TCommandGroup::cgPause, true);
    EnableGroup(TCommandGroup::cgResume, false);
    DURUR.Resume();
}

void TForm1::btnStopClick(QObject* Sender)
{
    // During an add no batch runs: Stop ends the add.
    if (FAdding) {
        FAddStop = TAddStop::asStopped;
        return;
    }
    FBatchStop.Begin();
}

TBatchStop::TSteps TForm1::StopSteps()
{
    return {.AtOnce = [this] { return StopAtOnce(); },
            .StopComponent = [this] { DURUR.Stop(true); },
            .StopPlayer = [this](std::function<void()> AThen) { StopPreview(std::move(AThen)); },
            .ClearTasks =
                [this] {
                    DURUR.ClearTasks();
                    EnableStartCommands(*this);
                    EnableGroup(TCommandGroup::cgAdd, true);
                },
            .Report = [this](const TTerminateInfo& AInfo) { HandleTermination(AInfo); }};
}

std::optional<int> TForm1::StopAtOnce()
{
    // A Start still making its tasks ends at once, as a run whose every task
    // was stopped before it began.
    std::optional<int> unstarted;
    if (FStarting) {
        unstarted = static_cast<int>(FStarting->Targets.size());
        FStarting.reset();
        DURUR.ClearTasks();
        FTerminationHandover.EndUnstartedRun(false);
    }
    FBatchRun.MarkStopped();
    // Start, pause and resume touch the tasks: grey until they are cleared.
    for (TCommandGroup group :
         {TCommandGroup::cgStop, TCommandGroup::cgPause, TCommandGroup::cgResume})
        EnableGroup(group, false);
    Button23Click(this);
    return unstarted;
}

void TForm1::DURURProgress(TCustomFFmpegVCL* Sender, PProgressInfo AProgressInfo)
{
    TListItem* row = RowAt(*this, AProgressInfo->TaskIndex);
    if (!row)
        return;
    const TProgressTexts texts =
        ProgressTexts(*AProgressInfo, QLocale::system().decimalPoint().toStdString());
    TListItem::TSubItems& items = row->SubItems();
    items.Set(siProgress,
              Utf8Text(PercentText(FBatchRun.Advance(AProgressInfo->TaskIndex, texts.Percent))));
    if (texts.FPS)
        items.Set(siFPS, Utf8Text(*texts.FPS));
    items.Set(siCurrentTime, Utf8Text(texts.Time));
    items.Set(siCurrentSize, Utf8Text(texts.Size));
}

void TForm1::DURURTerminate(TCustomFFmpegVCL* Sender, const TTerminateInfo& ATerminateInfo)
{
    // On the component's own thread: the window's work is done on the main
    // thread (HandleTermination).
    FTerminationHandover.Post(ATerminateInfo);
}

void TForm1::HandleTermination(const TTerminateInfo& ATerminateInfo)
{
    // Nobody waits for this call: what goes wrong is shown here.
    GuardUserEvent([&] {
        if (ATerminateInfo.TaskIndex >= 0)
            EndOfTask(*this, ATerminateInfo);
        else
            EndOfQueue(*this);
    });
}

void TForm1::QueueShowWhatWaits()
{
    if (FShowQueued)
        return;
    FShowQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { GuardUserEvent([this] { ShowWhatWaits(); }); }, Qt::QueuedConnection);
}

void TForm1::ShowWhatWaits()
{
    FShowQueued = false;
    if (MessageBoxOpen())
        return;
    // The failure box does not block the window: its closing comes back here.
    FFailureBox.Show(
        [this](std::shared_ptr<TMessageText> AText, std::function<void()> AClosed) {
            Dialogs().ShowMessageBox(this, std::move(AText), ApplicationTitle(),
                                     TMsgDlgType::mtWarning, std::move(AClosed));
        },
        [this] { QueueShowWhatWaits(); });
    if (!FRunEnded || MessageBoxOpen() || FFailureBox.Open() || FFailureBox.Waiting())
        return;
    FRunEnded = false;
    DURUR.ClearTasks();
    RunAfterDoneAction(*this);
}

void TForm1::Button20Click(QObject* Sender)
{
    SystemActions().OpenFolderOrAddress(Video_OutPut_Folder_Edit->Text());
}

void TForm1::Button25Click(QObject* Sender)
{
    const QString privilege = QStringLiteral("SeShutdownPrivilege");
    SetPrivilege(privilege, true);
    if (!SystemActions().PowerOff())
        SetPrivilege(privilege, false);
}

void TForm1::Button29Click(QObject* Sender)
{
    const QString sound = Utf8Text(ProgramFolder()) + QStringLiteral("/sounds/ring001.wav");
    if (QFileInfo(sound).isFile())
        SystemActions().PlaySound(sound);
}

bool TForm1::SetPrivilege(const QString& PrivilegeName, bool Enable)
{
    // Linux has no per-process shutdown privilege: the system's policy
    // decides when the power-off is asked for.
    return true;
}
