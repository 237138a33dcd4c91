#pragma once
// The main window and its options dialog, built as the program builds them,
// in a program folder of their own with an output folder, recorded system
// actions and scripted dialogs; rows added as an add leaves them; waiting
// for a run while the window's events are handled.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

#include "app/mainwindow/MainWindow.h"
#include "app/options/OptionsDialog.h"
#include "app/rows/AddedRow.h"
#include "app/rows/OutputFromParameters.h"
#include "catalogue/EncoderSettings.h"
#include "catalogue/OptionText.h"
#include "platform/Paths.h"
#include "tests/fixtures/Clips.h"
#include "vcl/RecordingSystemActions.h"
#include "vcl/ScriptedDialogs.h"
#include "vcl/SystemActions.h"

// Scripted dialogs whose message box can run code while it is open, as the
// nested loop of a real box runs the window's queued work.
class TBatchDialogs : public TScriptedDialogs {
public:
    int MessageBox(QWidget* parent, const QString& text, const QString& caption,
                   TMsgDlgType type) override
    {
        const int result = TScriptedDialogs::MessageBox(parent, text, caption, type);
        if (WhileMessageOpen)
            WhileMessageOpen();
        return result;
    }
    std::function<void()> WhileMessageOpen;
};

class TBatchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ProgramDir.isValid());
        ASSERT_TRUE(WorkDir.isValid());
        SetProgramFolderForTests(ProgramDir.path().toStdString());
        SetSystemActions(&Actions);
        Form = std::make_unique<TForm1>();
        Form->Loaded();
        Options = std::make_unique<TForm5>(Form->DURUR, Form->Settings);
        Options->Loaded();
        Form->Form5 = Options.get();
        ASSERT_TRUE(Form->DURUR.LoadAVLib("")) << Form->DURUR.LastErrMsg();
        ASSERT_TRUE(QDir().mkpath(Out()));
        Form->FileOutPutPath = Out();
        Form->Video_OutPut_Folder_Edit->SetText(Out());
    }

    void TearDown() override
    {
        if (Form) {
            bool canClose = false;
            Form->FormCloseQuery(Form.get(), canClose);
            Form->Form5 = nullptr;
        }
        Options.reset();
        Form.reset();
        SetSystemActions(nullptr);
        SetProgramFolderForTests("");
    }

    QString Out() const { return WorkDir.filePath(QStringLiteral("out")); }
    std::string OutFile(const QString& name) const
    {
        return QDir(Out()).filePath(name).toStdString();
    }
    // A generated clip copied to a path of the test's own.
    std::string CopyClip(std::string_view clip, const QString& relativePath) const
    {
        const QString path = WorkDir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QString::fromStdString(ClipPath(clip)), path))
            << path.toStdString();
        return path.toStdString();
    }

    // The options dialog's choices.
    void Overwrite(bool on)
    {
        (on ? Options->bsSkinCheckRadioBox3 : Options->bsSkinCheckRadioBox6)->SetChecked(true);
    }
    void FilesAtOnce(int count) { Options->bsSkinComboBox2->SetItemIndex(count - 1); }
    void AfterDone(TbsSkinCheckRadioBox* radio) { radio->SetChecked(true); }

    // A row for input with the main window's entry of key and its default
    // options, as an add appends it, with its slot.
    TListItem* AddRow(const std::string& input, int key)
    {
        TWorkingParameters params;
        params.Video_AddFileName = input;
        ApplyEntrySettings(MainCatalogue(), key, Out().toStdString(), Options->OverwriteOutput(),
                           params);
        const TOptionRow& options = *MainCatalogue().FindOptionRow(key);
        std::array<std::string, OptionKindCount> texts;
        for (int kind = 0; kind < OptionKindCount; ++kind)
            texts[kind] = options.Choices[kind].DefaultText();
        ReadOptionTexts(texts, params);
        TOutputOptions output = OutputOptionsFromParameters(params);
        output.FileName = params.Video_OutPutFileName;
        TInputOptions in;
        InitInputOptions(in);
        in.FileName = input;

        const int index = Form->lvFiles->Items().Count();
        const TFileRow row =
            AddedFileRow({input, 2000000, 0, index}, output, params, {0, 0}, {}, ".");
        TListItem* item = Form->lvFiles->Items().Add();
        item->SetCaption(QString::fromStdString(row.Caption));
        for (const std::string& text : row.SubItems)
            item->SubItems().Add(QString::fromStdString(text));
        EXPECT_GE(Form->BatchSlots.Take(index, in, output), 0);
        for (TCommandGroup group :
             {TCommandGroup::cgAdd, TCommandGroup::cgRemove, TCommandGroup::cgRename,
              TCommandGroup::cgClear, TCommandGroup::cgStart})
            Form->EnableGroup(group, true);
        return item;
    }
    // A row whose conversion lasts long enough to be paused or stopped
    // midway: H.264 at 1280x720 from the 320x240 clip, reported every 100 ms.
    TListItem* AddSlowRow(const std::string& input)
    {
        Form->DURUR.SetProgressInterval(100);
        TListItem* row = AddRow(input, 101);
        row->SubItems().Set(siVideoCodec, QStringLiteral("libx264"));
        row->SubItems().Set(siFrameSize, QStringLiteral("1280*720"));
        return row;
    }
    // Counts the progress notifications of each row on their way to the window.
    void CountProgress()
    {
        Form->DURUR.SetOnProgress([this](TCustomFFmpegVCL* sender, PProgressInfo info) {
            ++ProgressCounts[info->TaskIndex];
            Form->DURURProgress(sender, info);
        });
    }
    // The first row has reported progress short of its end.
    bool FirstRowMidway() const
    {
        const QString percent = SubItem(0, siProgress);
        return !percent.isEmpty() && percent != QStringLiteral("100%");
    }
    QString SubItem(int row, int item) const
    {
        return Form->lvFiles->Items()[row]->SubItems()[item];
    }

    // Handles the window's events until done() or a minute has passed.
    static bool WaitUntil(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Handles the window's events for a while.
    static void HandleEventsFor(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    bool WaitForEnd()
    {
        return WaitUntil([this] { return !Form->BatchRunning(); });
    }

    QTemporaryDir ProgramDir;
    QTemporaryDir WorkDir;
    TRecordingSystemActions Actions;
    TBatchDialogs Dialogs;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<TForm5> Options;
    std::map<int, int> ProgressCounts;
};
