// The main window's start-up with its settings file: a program folder that
// cannot be written still gives a window with its catalogue filled; what the
// settings had to say is shown once the window shows; and a skin chosen in
// one window is the skin of the next, with its options dialog and About box.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <optional>

#include "app/about/AboutBox.h"
#include "app/mainwindow/MainWindow.h"
#include "app/options_dialog/OptionsDialog.h"
#include "tests/app/support/SettingsFolder.h"
#include "tests/app/support/Unwritable.h"
#include "vcl/services/RecordingSystemActions.h"
#include "vcl/services/ScriptedDialogs.h"
#include "vcl/services/SystemActions.h"

namespace {

// The forms of the program, created in the order of its main block.
struct TProgramForms {
    // Form5 is built from Form1's DURUR and Settings, so it must come after Form1; each form is
    // Loaded before it is linked into Form1.
    TProgramForms()
    {
        Form1 = std::make_unique<TForm1>();
        Form1->Loaded();
        Form2 = std::make_unique<TForm2>();
        Form2->Loaded();
        Form1->Form2 = Form2.get();
        Form5 = std::make_unique<TForm5>(Form1->DURUR, Form1->Settings);
        Form5->Loaded();
        Form1->Form5 = Form5.get();
    }
    // Destruction runs in reverse order, so Form5, which was built from Form1's members, goes
    // before Form1.
    ~TProgramForms()
    {
        Form5.reset();
        Form2.reset();
        Form1.reset();
    }
    // Form1 holds raw pointers to Form2 and Form5, so copying this object would leave those
    // pointers shared between owners.
    TProgramForms(const TProgramForms&) = delete;
    TProgramForms& operator=(const TProgramForms&) = delete;

    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm5> Form5;
};

class WindowSettings : public TSettingsFolder {
protected:
    // System actions go to the recording Actions for the whole test and are unset before the base
    // fixture tears down.
    void SetUp() override
    {
        TSettingsFolder::SetUp();
        SetSystemActions(&Actions);
    }
    void TearDown() override
    {
        SetSystemActions(nullptr);
        TSettingsFolder::TearDown();
    }

    // The background of a form's client area, bottom left.
    static QColor Background(QWidget& form)
    {
        // grab() renders the form, and the pixel 4 px in from the left and bottom edges shows the
        // client area's background.
        const QImage image = form.grab().toImage();
        return image.pixelColor(4, image.height() - 4);
    }

    // Dialogs answers message and skin dialogs from a script and records each call.
    TRecordingSystemActions Actions;
    TScriptedDialogs Dialogs;
};

TEST_F(WindowSettings, AReadOnlyProgramFolderStillGivesAFilledCatalogue)
{
    const struct {
        const char* Name;
        std::optional<QByteArray> Stored;
    } cases[] = {
        {"no settings file", std::nullopt},
        {"unusable values", "[OutPath]\nOutPath=C:\\x\n[Skin]\nSetSkin=abc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(IniPath());
        if (c.Stored)
            Put(*c.Stored);
        const QByteArray before = Contents();
        // The forms are built inside the guard's block and outlive it through this pointer.
        std::unique_ptr<TProgramForms> forms;
        {
            TUnwritable guard(program);
            forms = std::make_unique<TProgramForms>();
        }
        const TForm1& window = *forms->Form1;
        // Building the forms shows no message; what the settings reported is logged instead.
        EXPECT_TRUE(Dialogs.Messages().empty());
        EXPECT_EQ(window.bsSkinOfficeComboBox2->Items()[window.bsSkinOfficeComboBox2->ItemIndex()]
                      ->Caption(),
                  QStringLiteral("常用音频"));
        EXPECT_EQ(window.bsSkinOfficeComboBox1->Items()[window.bsSkinOfficeComboBox1->ItemIndex()]
                      ->Title(),
                  QStringLiteral("MP3 - MPEG Layer-3音频格式(*.mp3)"));
        for (int kind = 0; kind < OptionKindCount; ++kind)
            EXPECT_GT(window.OptionList(TOptionKind(kind))->Items().Count(), 0) << kind;
        EXPECT_EQ(window.bsSkinComboBox3->Text(), QStringLiteral("128 kbps"));
        EXPECT_EQ(window.FileOutPutPath, QDir::homePath() + QStringLiteral("/Morvik视频软件/输出"));
        EXPECT_EQ(window.Video_OutPut_Folder_Edit->Text(), window.FileOutPutPath);
        // The failed write is in the log once; the folder is as it was.
        EXPECT_EQ(window.mmoLog->Text().count(QStringLiteral("Unable to write to ") + IniPath()),
                  1);
        // The unwritable folder kept its contents: the same bytes, and option.ini only if there
        // was one before.
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  c.Stored ? QStringList{"option.ini"} : QStringList{});
    }
}

TEST_F(WindowSettings, WhatTheSettingsHadToSayIsShownOnceAfterTheWindowShows)
{
    // Make prepares the program folder for its case, and ReadOnly decides whether it is guarded
    // during construction.
    const struct {
        const char* Name;
        std::function<void()> Make;
        bool ReadOnly;
        QStringList Said;  // parts of the one message; none: no message
    } cases[] = {
        {"a usable file", [this] { Put("[Skin]\nSetSkin=3\n"); }, false, {}},
        {"a folder that cannot be written", [] {}, true, {"无法写入设置文件", IniPath()}},
        {"a folder in the file's place",
         [this] { QDir().mkpath(IniPath()); },
         false,
         {IniPath() + ".unusable"}},
        {"values that are no text",
         [this] { Put("[Options]\nAfter_Done=\xFF\n[OutPath]\nOutPath=/tmp/\xCA\xE4\n"); },
         false,
         {"[Options] After_Done", "[OutPath] OutPath"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make();
        std::unique_ptr<TProgramForms> forms;
        {
            // The guard is created only when the case asks for a read-only folder.
            std::optional<TUnwritable> guard;
            if (c.ReadOnly)
                guard.emplace(program);
            forms = std::make_unique<TProgramForms>();
        }
        EXPECT_TRUE(Dialogs.Messages().empty());
        // Show, hide and show again: the message appears after the first showing and is not
        // repeated on the second.
        forms->Form1->show();
        QApplication::processEvents();
        forms->Form1->hide();
        forms->Form1->show();
        QApplication::processEvents();
        const auto messages = Dialogs.Messages();
        if (c.Said.isEmpty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].Title, "提示");
            for (const QString& part : c.Said)
                EXPECT_TRUE(messages[0].Text.contains(part)) << messages[0].Text.toStdString();
        }
        // The forms are destroyed before the program folder is rebuilt, which also removes a
        // folder made in the file's place, so each case starts from an empty folder.
        forms.reset();
        Dialogs.Calls.clear();
        QDir(program).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(program));
    }
}

TEST_F(WindowSettings, ASkinChosenInTheWindowIsTheSkinOfTheNextWindow)
{
    auto forms = std::make_unique<TProgramForms>();
    // A fresh start with no file uses skin 0, whose background is noted for comparison.
    ASSERT_EQ(forms->Form1->bsSkinData1.SkinIndex(), 0);
    const QColor firstBackground = Background(*forms->Form5);
    Dialogs.AnswerSelectSkin(4);
    // N23 opens the skin dialog, answered with 4; there is one dialog call, and the index is
    // written to the file.
    forms->Form1->N23->Click();
    ASSERT_EQ(Dialogs.Calls.size(), 1u);
    EXPECT_EQ(Stored(SettingKeys::SetSkin), QStringLiteral("4"));
    forms.reset();

    // A fresh start with the same program folder.
    forms = std::make_unique<TProgramForms>();
    const TForm1& window = *forms->Form1;
    EXPECT_EQ(window.bsSkinData1.SkinIndex(), 4);
    EXPECT_EQ(SkinNames()[window.bsSkinData1.SkinIndex()], QStringLiteral("金星战甲"));
    EXPECT_EQ(qApp->styleSheet(), SkinStyleSheet(4));
    // A plain form made after skin 4 has been applied gives that skin's background; the restarted
    // Form5 and Form2 must match it and differ from skin 0's.
    TForm reference;
    reference.SetClientSize(200, 100);
    const QColor skinBackground = Background(reference);
    EXPECT_NE(skinBackground, firstBackground);
    EXPECT_EQ(Background(*forms->Form5), skinBackground);
    EXPECT_EQ(Background(*forms->Form2), skinBackground);
}

}  // namespace
