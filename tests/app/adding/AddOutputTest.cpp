// What an add does to the output folder and to the input: it names the
// output, and writes, truncates or deletes no file.

#include "tests/app/support/AddFixture.h"

namespace {

class AddOutput : public TAddTest {
protected:
    void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(AddOutput, RenameModeTakesTheFirstFreeNumber)
{
    UseOptionsDialog(false);
    WriteFile(OutputFolder() + QStringLiteral("/clip.mp3"), "one");
    WriteFile(OutputFolder() + QStringLiteral("/clip_1.mp3"), "two");
    AnswerFiles({CopyClip("mpeg4_mp2.avi", QStringLiteral("clip.avi"))});
    Window->btnAddClick();
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(SubItem(0, siOutputName), QStringLiteral("clip_2.mp3"));
    EXPECT_EQ(Entries(OutputFolder()), (QStringList{"clip.mp3", "clip_1.mp3"}));
}

TEST_F(AddOutput, OverwriteModeLeavesTheExistingOutputAsItIs)
{
    UseOptionsDialog(true);
    const QString existing = OutputFolder() + QStringLiteral("/clip.mp3");
    WriteFile(existing, "old bytes");
    AnswerFiles({CopyClip("mpeg4_mp2.avi", QStringLiteral("clip.avi"))});
    Window->btnAddClick();
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(SubItem(0, siOutputName), QStringLiteral("clip.mp3"));
    EXPECT_EQ(Entries(OutputFolder()), QStringList{"clip.mp3"});
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old bytes"));
}

TEST_F(AddOutput, AnOutputThatIsTheInputEndsTheCommandAndKeepsTheInput)
{
    UseOptionsDialog(true);
    Window->Video_OutPut_Folder_Edit->SetText(InputFolder());
    const QString other = CopyClip("mpeg4_mp2.avi", QStringLiteral("other.avi"));
    const QString input = CopyClip("tagged.mp3", QStringLiteral("clip.mp3"));
    const QByteArray before = Checksum(input);
    // clip.mp3 comes first; its refusal ends the command before other.avi.
    AnswerFiles({input, other});
    Window->Button8Click();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Window->DURUR.TasksCount(), 0);
    const QStringList refused = LogLines(QStringLiteral("***Cannot do convert, error: "));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].endsWith(QStringLiteral("the output file is also an input file")))
        << refused[0].toStdString();
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***Can do convert.")), 0);
    EXPECT_EQ(Checksum(input), before);
    EXPECT_EQ(Entries(InputFolder()), (QStringList{"clip.mp3", "other.avi"}));
}

}  // namespace

// An output folder whose path leaves no room for a file (an existing folder
// of 3,000 bytes, past what the engine hands over, or 4,243 bytes, past what
// the system takes) is named once, before any file is chosen, rather than
// every real file being refused as a name too long.
TEST_F(AddOutput, AnOutputFolderTooLongIsSaidOnceBeforeTheDialog)
{
    UseOptionsDialog(false);
    const QString a = CopyRealFile("avi/sample.avi", QStringLiteral("a.avi"));
    const QString b = CopyRealFile("wav/sample_ima_adpcm.wav", QStringLiteral("b.wav"));
    for (const int bytes : {3000, 4243}) {
        SCOPED_TRACE(bytes);
        QString folder = OutputFolder();
        while (folder.toUtf8().size() < bytes)
            folder += QLatin1Char('/') +
                      QString(std::min<qsizetype>(200, bytes - folder.toUtf8().size() - 1),
                              QLatin1Char('o'));
        ASSERT_EQ(folder.toUtf8().size(), bytes);
        if (bytes < 4096) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        Window->Video_OutPut_Folder_Edit->SetText(folder);
        const size_t calls = Dialogs.Calls.size();
        Window->Button8Click();
        Window->btnAddClick();
        EXPECT_EQ(RowCount(), 0);
        ASSERT_EQ(Dialogs.Calls.size(), calls + 2);
        for (size_t call = calls; call < Dialogs.Calls.size(); ++call) {
            EXPECT_EQ(Dialogs.Calls[call].Kind, TScriptedDialogs::TKind::MessageBox);
            EXPECT_TRUE(Dialogs.Calls[call].Text.startsWith(
                QStringLiteral("输出文件夹的路径过长，其中无法保存任何文件：\n") + folder + '\n'));
        }
    }
    // A folder with room: the same files are added.
    Window->Video_OutPut_Folder_Edit->SetText(OutputFolder());
    AnswerFiles({a, b});
    Window->Button8Click();
    EXPECT_EQ(Captions(), (QStringList{a, b}));
}
