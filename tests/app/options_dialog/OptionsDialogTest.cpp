// The options dialog: its controls and their defaults, the stored options
// read into them at creation, the live state (a change counts at once,
// Cancel keeps it, OK saves it), and what the main window reads from it.
#include <QTimer>
#include <functional>

#include "app/options_dialog/OptionsDialog.h"
#include "engine/component/FFmpegVCL.h"
#include "tests/app/support/SettingsFolder.h"
#include "vcl/services/Dialogs.h"

namespace {
// The fixture supplies the settings and the Put, Contents and Stored helpers. DURUR is the
// component whose preview flag the dialog reads and sets.
class OptionsDialog : public TSettingsFolder {
protected:
    // The constructor only builds the controls; Loaded is the step that reads the stored options
    // into them and writes the checked values back.
    std::unique_ptr<TForm5> Create()
    {
        auto dialog = std::make_unique<TForm5>(DURUR, settings);
        dialog->Loaded();
        return dialog;
    }
    // Shows the dialog modally while the user's actions run inside it.
    static int ShowWith(TForm5& dialog, const std::function<void()>& user)
    {
        // A zero-delay timer queues the actions to run once ShowModal's event loop is running.
        // Each callback here ends by clicking a button that closes the dialog, which lets
        // ShowModal return its result.
        QTimer::singleShot(0, &dialog, user);
        return dialog.ShowModal();
    }
    // Captions of the checked boxes, in tab order.
    static std::vector<std::string> Checked(const TForm5& dialog)
    {
        // The order here is the order the expected caption lists use, so comparing vectors checks
        // both which boxes are checked and how many.
        std::vector<std::string> captions;
        for (const TbsSkinCheckRadioBox* box :
             {dialog.bsSkinCheckRadioBox9, dialog.bsSkinCheckRadioBox10,
              dialog.bsSkinCheckRadioBox11, dialog.bsSkinCheckRadioBox12,
              dialog.bsSkinCheckRadioBox7, dialog.bsSkinCheckRadioBox8, dialog.bsSkinCheckRadioBox1,
              dialog.bsSkinCheckRadioBox2, dialog.bsSkinCheckRadioBox4, dialog.bsSkinCheckRadioBox5,
              dialog.bsSkinCheckRadioBox3, dialog.bsSkinCheckRadioBox6})
            if (box->Checked())
                captions.push_back(box->Caption().toStdString());
        return captions;
    }

    TFFmpegVCL DURUR;
};

TEST_F(OptionsDialog, ControlsHaveTheirCaptionsPlacesAndDefaults)
{
    // Without Loaded the controls show the defaults built into the dialog.
    TForm5 dialog(DURUR, settings);  // built, not yet read from the file
    EXPECT_EQ(dialog.Caption(), "选项");
    EXPECT_EQ(dialog.Client()->size(), QSize(542, 550));
    ASSERT_EQ(dialog.bsSkinPageControl1->PageCount(), 2);
    EXPECT_EQ(dialog.bsSkinPageControl1->tabText(0), "CPU设置");
    EXPECT_EQ(dialog.bsSkinPageControl1->tabText(1), "常规设置");
    EXPECT_EQ(dialog.bsSkinPageControl1->ActivePageIndex(), 0);

    // For each box: its caption, the group box it sits in and that group's title, whether it is a
    // radio, and whether it starts checked. The defaults are normal priority, multi-thread mode
    // on, open the folder when done, and rename the output.
    const struct {
        TbsSkinCheckRadioBox* Box;
        QString Caption;
        TbsSkinGroupBox* Group;
        QString GroupCaption;
        bool Radio;
        bool Checked;
    } boxes[] = {
        {dialog.bsSkinCheckRadioBox9, "系统空闲时进行", dialog.bsSkinGroupBox1, "转换时CPU利用方式",
         true, false},
        {dialog.bsSkinCheckRadioBox10, "最低优先级进行", dialog.bsSkinGroupBox1,
         "转换时CPU利用方式", true, false},
        {dialog.bsSkinCheckRadioBox11, "较低优先级进行", dialog.bsSkinGroupBox1,
         "转换时CPU利用方式", true, false},
        {dialog.bsSkinCheckRadioBox12, "正常优先级进行", dialog.bsSkinGroupBox1,
         "转换时CPU利用方式", true, true},
        {dialog.bsSkinCheckRadioBox7, "启用多线程模式   （同时进行转换的视频个数）",
         dialog.bsSkinGroupBox2, "转换参数", false, true},
        {dialog.bsSkinCheckRadioBox8, "转换时进行实时视频预览", dialog.bsSkinGroupBox2, "转换参数",
         false, false},
        {dialog.bsSkinCheckRadioBox1, "自动打开输出文件夹", dialog.bsSkinGroupBox3,
         "转换工作完成后", true, true},
        {dialog.bsSkinCheckRadioBox2, "自动关闭计算机", dialog.bsSkinGroupBox3, "转换工作完成后",
         true, false},
        {dialog.bsSkinCheckRadioBox4, " 播放提示音乐", dialog.bsSkinGroupBox3, "转换工作完成后",
         true, false},
        {dialog.bsSkinCheckRadioBox5, "不进行任何操作", dialog.bsSkinGroupBox3, "转换工作完成后",
         true, false},
        {dialog.bsSkinCheckRadioBox3, "直接覆盖输出文件", dialog.bsSkinGroupBox4,
         "如果输出文件存在时", true, false},
        {dialog.bsSkinCheckRadioBox6, "自动重命名输出文件", dialog.bsSkinGroupBox4,
         "如果输出文件存在时", true, true},
    };
    for (const auto& b : boxes) {
        const std::string name = b.Caption.toStdString();
        EXPECT_EQ(b.Box->Caption(), b.Caption) << name;
        EXPECT_EQ(b.Box->parentWidget(), b.Group) << name;
        EXPECT_EQ(b.Group->title(), b.GroupCaption) << name;
        EXPECT_EQ(b.Box->Radio(), b.Radio) << name;
        EXPECT_EQ(b.Box->Checked(), b.Checked) << name;
    }
    // Multi-thread mode is checked by default but hidden, so the user cannot turn it off here.
    EXPECT_TRUE(dialog.bsSkinCheckRadioBox7->isHidden());
    EXPECT_EQ(dialog.bsSkinGroupBox1->parentWidget(), dialog.bsSkinTabSheet1);
    EXPECT_EQ(dialog.bsSkinGroupBox3->parentWidget(), dialog.bsSkinTabSheet2);
    EXPECT_EQ(dialog.bsSkinStdLabel1->Caption(), "程序最大运行线程数--（同时进行转换的文件个数）");

    // The thread combo lists "1" to "19", cannot be edited, and shows "1".
    QStringList items;
    for (int i = 0; i < dialog.bsSkinComboBox2->Items().Count(); ++i)
        items << dialog.bsSkinComboBox2->Items()[i];
    EXPECT_EQ(items.size(), 19);
    EXPECT_EQ(items.front(), "1");
    EXPECT_EQ(items.back(), "19");
    EXPECT_EQ(dialog.bsSkinComboBox2->Text(), "1");
    EXPECT_FALSE(dialog.bsSkinComboBox2->isEditable());
    EXPECT_EQ(dialog.bsSkinButton6->Caption(), "确定");
    EXPECT_EQ(dialog.bsSkinButton1->Caption(), "取消");
    EXPECT_EQ(dialog.bsSkinButton6->parentWidget(), dialog.Client());
}

TEST_F(OptionsDialog, CreationReadsTheStoredOptionsIntoTheControls)
{
    // Each case gives the stored file and what must follow from it. In the first case
    // Thread_Priority=0 means idle, After_Done=2 means play a sound and Overwrite_File=0 means
    // overwrite. Out-of-range values such as 20, 7 and 4 are replaced by their defaults. Missing
    // keys are added after the existing ones. For Thread_Count, 1 to 19 are read as they are, and
    // the default 0 shows as "1".
    const struct {
        QByteArray Stored;
        std::vector<std::string> Checked;  // in tab order
        bool Preview;
        QString Count;      // the thread combo's text
        QString FileAfter;  // the Options section afterwards
    } cases[] = {
        {"[Options]\nThread_Count=1\nAfter_Done=2\nShow_Preview=1\nThread_Priority=0\n"
         "Overwrite_File=0\n",
         {"系统空闲时进行", "启用多线程模式   （同时进行转换的视频个数）", "转换时进行实时视频预览",
          " 播放提示音乐", "直接覆盖输出文件"},
         true,
         "1",
         "Thread_Count=1\nAfter_Done=2\nShow_Preview=1\nThread_Priority=0\nOverwrite_File=0\n"},
        // Unusable values are written back with their defaults.
        {"[Options]\nThread_Count=20\nAfter_Done=7\nShow_Preview=yes\nThread_Priority=4\n"
         "Overwrite_File=Error\n",
         {"正常优先级进行", "启用多线程模式   （同时进行转换的视频个数）", "自动打开输出文件夹",
          "自动重命名输出文件"},
         false,
         "1",
         "Thread_Count=0\nAfter_Done=0\nShow_Preview=0\nThread_Priority=3\nOverwrite_File=1\n"},
        {"[Options]\nAfter_Done=3\nThread_Priority=1\n",
         {"最低优先级进行", "启用多线程模式   （同时进行转换的视频个数）", "不进行任何操作",
          "自动重命名输出文件"},
         false,
         "1",
         "After_Done=3\nThread_Priority=1\nThread_Count=0\nOverwrite_File=1\nShow_Preview=0\n"},
        // A count the dialog wrote is read back; "0", the default, is one.
        {"[Options]\nThread_Count=19\nAfter_Done=0\nShow_Preview=0\nThread_Priority=3\n"
         "Overwrite_File=1\n",
         {"正常优先级进行", "启用多线程模式   （同时进行转换的视频个数）", "自动打开输出文件夹",
          "自动重命名输出文件"},
         false,
         "19",
         "Thread_Count=19\nAfter_Done=0\nShow_Preview=0\nThread_Priority=3\nOverwrite_File=1\n"},
        {"[Options]\nThread_Count=0\nAfter_Done=0\nShow_Preview=0\nThread_Priority=3\n"
         "Overwrite_File=1\n",
         {"正常优先级进行", "启用多线程模式   （同时进行转换的视频个数）", "自动打开输出文件夹",
          "自动重命名输出文件"},
         false,
         "1",
         "Thread_Count=0\nAfter_Done=0\nShow_Preview=0\nThread_Priority=3\nOverwrite_File=1\n"},
    };
    for (const auto& c : cases) {
        Put(c.Stored);
        // Preview is set to the opposite of the expected value first, so the test proves that
        // creation sets it rather than leaving it as it was.
        DURUR.SetPreview(!c.Preview);
        auto dialog = Create();
        EXPECT_EQ(Checked(*dialog), c.Checked) << c.Stored.constData();
        EXPECT_EQ(dialog->bsSkinComboBox2->Text(), c.Count) << c.Stored.constData();
        // FilesAtOnce equals the number the combo shows.
        EXPECT_EQ(dialog->FilesAtOnce(), c.Count.toInt()) << c.Stored.constData();
        EXPECT_EQ(DURUR.Preview(), c.Preview) << c.Stored.constData();
        // Creation rewrites the Options section, so the file is compared even when nothing in it
        // was invalid.
        EXPECT_EQ(Contents(), "[Options]\n" + c.FileAfter) << c.Stored.constData();
    }
}

TEST_F(OptionsDialog, CancelKeepsChangesForThisRunAndOkSavesThem)
{
    Put("[Options]\nThread_Count=0\nAfter_Done=0\nShow_Preview=0\nThread_Priority=3\n"
        "Overwrite_File=1\n");
    // The file is taken before any change so the test can show that Cancel writes nothing.
    const QByteArray before = Contents();
    auto dialog = Create();
    ASSERT_FALSE(DURUR.Preview());

    // The user picks idle priority and live preview, then cancels.
    bool previewWhileOpen = false;
    EXPECT_EQ(ShowWith(*dialog,
                       [&] {
                           // The idle radio and the preview box take effect at once: DURUR's
                           // preview is already on before Cancel is clicked.
                           dialog->bsSkinCheckRadioBox9->click();
                           dialog->bsSkinCheckRadioBox8->click();
                           previewWhileOpen = DURUR.Preview();
                           dialog->bsSkinButton1->click();
                       }),
              mrCancel);
    EXPECT_TRUE(previewWhileOpen);
    EXPECT_TRUE(DURUR.Preview());
    EXPECT_EQ(dialog->ChosenThreadPriority(), TThreadPriority::tpIdle);
    EXPECT_EQ(Contents(), before);

    // Opened again it shows the controls as left; OK saves them.
    bool idleShown = false;
    // The same dialog object is shown again, so its controls still hold the cancelled choices.
    EXPECT_EQ(ShowWith(*dialog,
                       [&] {
                           idleShown = dialog->bsSkinCheckRadioBox9->Checked();
                           // Index 7 is "8". bsSkinCheckRadioBox2 is power off, stored as
                           // After_Done=1. The idle choice from the first showing is saved as
                           // Thread_Priority=0.
                           dialog->bsSkinComboBox2->SetItemIndex(7);
                           dialog->bsSkinCheckRadioBox2->click();
                           dialog->bsSkinButton6->click();
                       }),
              mrOk);
    EXPECT_TRUE(idleShown);
    EXPECT_EQ(Contents(), "[Options]\nThread_Count=8\nAfter_Done=1\nShow_Preview=1\n"
                          "Thread_Priority=0\nOverwrite_File=1\n");

    // The next start shows them again, the number of files at once too.
    dialog.reset();
    // The old dialog is destroyed and preview is turned off, so the new dialog must take both
    // values from the file alone.
    DURUR.SetPreview(false);
    dialog = Create();
    EXPECT_EQ(dialog->ChosenThreadPriority(), TThreadPriority::tpIdle);
    EXPECT_EQ(dialog->AfterDoneChoice(), TAfterDone::adPowerOff);
    EXPECT_TRUE(DURUR.Preview());
    EXPECT_EQ(dialog->bsSkinComboBox2->Text(), "8");
    EXPECT_EQ(dialog->FilesAtOnce(), 8);
    // The file stores the combo's text "8", not its index 7.
    EXPECT_EQ(Stored(SettingKeys::ThreadCount), "8");
}

TEST_F(OptionsDialog, TheMainWindowReadsTheControlsAsTheyStand)
{
    auto dialog = Create();
    const struct {
        TbsSkinCheckRadioBox* Radio;
        TThreadPriority Priority;
    } priorities[] = {
        {dialog->bsSkinCheckRadioBox9, TThreadPriority::tpIdle},
        {dialog->bsSkinCheckRadioBox10, TThreadPriority::tpLowest},
        {dialog->bsSkinCheckRadioBox11, TThreadPriority::tpLower},
        {dialog->bsSkinCheckRadioBox12, TThreadPriority::tpNormal},
    };
    // Each click selects one radio of the group and deselects the one before it.
    for (const auto& p : priorities) {
        p.Radio->click();
        EXPECT_EQ(dialog->ChosenThreadPriority(), p.Priority) << p.Radio->Caption().toStdString();
    }
    // Should two radios ever be checked, the last one wins.
    dialog->bsSkinCheckRadioBox11->SetChecked(true);
    dialog->bsSkinCheckRadioBox12->setChecked(true);
    EXPECT_EQ(dialog->ChosenThreadPriority(), TThreadPriority::tpNormal);

    const struct {
        TbsSkinCheckRadioBox* Radio;
        TAfterDone Choice;
    } afterDone[] = {
        {dialog->bsSkinCheckRadioBox2, TAfterDone::adPowerOff},
        {dialog->bsSkinCheckRadioBox4, TAfterDone::adPlaySound},
        {dialog->bsSkinCheckRadioBox5, TAfterDone::adNothing},
        {dialog->bsSkinCheckRadioBox1, TAfterDone::adOpenFolder},
    };
    // The order ends on open folder, which leaves the default choice in place.
    for (const auto& a : afterDone) {
        a.Radio->click();
        EXPECT_EQ(dialog->AfterDoneChoice(), a.Choice) << a.Radio->Caption().toStdString();
    }

    // Rename is the default, so overwrite starts off. Clicking its radio clears rename, which
    // shares its group.
    EXPECT_FALSE(dialog->OverwriteOutput());
    dialog->bsSkinCheckRadioBox3->click();
    EXPECT_TRUE(dialog->OverwriteOutput());
    EXPECT_FALSE(dialog->bsSkinCheckRadioBox6->Checked());

    EXPECT_EQ(dialog->FilesAtOnce(), 1);
    // Index 18 is the last item, "19".
    dialog->bsSkinComboBox2->SetItemIndex(18);
    EXPECT_EQ(dialog->FilesAtOnce(), 19);
    // Without multi-thread mode the combo is off and one file runs at a time.
    dialog->bsSkinCheckRadioBox7->SetChecked(false);
    // The combo still shows "19", yet FilesAtOnce falls back to 1 once multi-thread mode is off.
    EXPECT_FALSE(dialog->bsSkinComboBox2->isEnabled());
    EXPECT_EQ(dialog->FilesAtOnce(), 1);
}
}  // namespace
