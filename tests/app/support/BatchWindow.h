#pragma once
// The main window with its options dialog for batch runs: files added through
// the window's own add with an entry picked through the two combos, message
// boxes that can run the window's queued work while open, and waiting for a
// run while the window's events are handled.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <map>
#include <vector>

#include "tests/app/support/AddFixture.h"
#include "tests/app/support/WindowRows.h"

// Scripted dialogs whose message box runs WhileMessageOpen while it is open.
using TBatchDialogs = TScriptedDialogs;

class TBatchWindow : public TAddTest {
protected:
    using TKind = TRecordingSystemActions::TKind;
    using TCall = TRecordingSystemActions::TCall;

    void SetUp() override
    {
        TAddTest::SetUp();
        if (HasFatalFailure())
            return;
        UseOptionsDialog(false);
        // Start writes into the folder of this field.
        Window->FileOutPutPath = OutputFolder();
    }

    void TearDown() override
    {
        // A run still going is stopped as the window's closing stops it.
        if (Window) {
            bool canClose = false;
            Window->FormCloseQuery(Window.get(), canClose);
        }
        TAddTest::TearDown();
    }

    static QByteArray Bytes(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    std::string OutFile(const QString& name) const
    {
        return (OutputFolder() + QLatin1Char('/') + name).toStdString();
    }

    // The options dialog's choices.
    void Overwrite(bool on)
    {
        (on ? Options->bsSkinCheckRadioBox3 : Options->bsSkinCheckRadioBox6)->SetChecked(true);
    }
    void FilesAtOnce(int count) { Options->bsSkinComboBox2->SetItemIndex(count - 1); }

    // The entry of a catalogue key picked through the two combos.
    void ChooseKey(int key) const
    {
        if (!::ChooseKey(*Window, key))
            ADD_FAILURE() << "no entry " << key;
    }
    // A file added through the window with the entry of key, picked with no
    // row selected (a pick changes the selected row); its row.
    TListItem* Add(const QString& file, int key)
    {
        Window->lvFiles->SetSelected(nullptr);
        ChooseKey(key);
        const int rows = RowCount();
        BatchDialogs.AnswerOpenFile({true, {file}});
        Window->btnAddClick();
        EXPECT_EQ(RowCount(), rows + 1) << file.toStdString();
        return RowCount() > rows ? Row(rows) : nullptr;
    }
    // A copy of a generated clip under the input folder, in sub-folders too.
    QString Input(std::string_view clip, const QString& relativePath) const
    {
        QDir(InputFolder()).mkpath(QFileInfo(relativePath).path());
        QFile::remove(InputFolder() + QLatin1Char('/') + relativePath);
        return CopyClip(clip, relativePath);
    }
    TListItem* AddClip(const QString& relativePath, int key = 200)
    {
        return Add(Input("mpeg4_mp2.avi", relativePath), key);
    }
    // A real file ("avi/sample.avi") added under a name of the input folder.
    TListItem* AddReal(std::string_view real, const QString& name, int key = 200)
    {
        return Add(CopyRealFile(real, name), key);
    }
    // A row whose conversion lasts long enough to be paused or stopped
    // midway: H.264 at 1280x720 from the 320x240 clip, reported every 100 ms.
    TListItem* AddSlowClip(const QString& relativePath)
    {
        Window->DURUR.SetProgressInterval(100);
        TListItem* row = AddClip(relativePath, 1104);
        Window->lvFiles->SetSelected(row);
        Window->bsSkinComboBox1->SetItemIndex(19);
        EXPECT_EQ(row->SubItems()[siFrameSize], QStringLiteral("1280*720"));
        return row;
    }

    // The lists of an entry without video: its four picture lists disabled,
    // the two sound lists usable.
    void ExpectListsOfAnEntryWithoutVideo() const
    {
        for (int kind = 0; kind < OptionKindCount; ++kind) {
            const bool sound = TOptionKind(kind) == TOptionKind::AudioBitrate ||
                               TOptionKind(kind) == TOptionKind::SampleRate;
            EXPECT_EQ(Window->OptionList(TOptionKind(kind))->isEnabled(), sound) << kind;
        }
    }

    void RemoveAllRows()
    {
        while (RowCount() > 0) {
            Window->lvFiles->SetSelected(Row(0));
            Window->btnRemoveClick();
        }
    }

    // Counts the progress notifications of each row on their way to the window.
    void CountProgress()
    {
        Window->DURUR.SetOnProgress([this](TCustomFFmpegVCL* sender, PProgressInfo info) {
            ++ProgressCounts[info->TaskIndex];
            Window->DURURProgress(sender, info);
        });
    }
    // The first row has reported progress short of its end.
    bool FirstRowMidway() const
    {
        const QString percent = SubItem(0, siProgress);
        return !percent.isEmpty() && percent != QStringLiteral("100%");
    }

    // Handles the window's events until done() or the time has passed.
    static bool WaitUntil(const std::function<bool()>& done, int seconds = 60)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < seconds * 1000)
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
    // Start has made its tasks and started the queue, or was refused.
    bool WaitForQueue()
    {
        return WaitUntil([this] { return !Window->StartPrepares(); });
    }
    // Stop's steps, which run while the window goes on, are through.
    bool WaitForStop()
    {
        return WaitUntil([this] { return !Window->StopUnderWay(); });
    }
    bool WaitForEnd(int seconds = 60)
    {
        return WaitUntil([this] { return !Window->StartPrepares() && !Window->DURUR.Working(); },
                         seconds);
    }

    // Installed over the base's dialogs: every dialog of the test comes here.
    TBatchDialogs BatchDialogs;
    std::map<int, int> ProgressCounts;
};
