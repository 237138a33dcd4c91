// Adding every file of a folder.

#include "tests/app/support/AddFixture.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

class AddFolder : public TAddTest {
protected:
    // Queues the folder dialog's answer before the click, because Button12Click asks the dialog
    // for a folder while it runs.
    void AddFolderOf(const QString& folder)
    {
        Dialogs.AnswerSelectFolder(folder);
        Window->Button12Click();
    }
};

TEST_F(AddFolder, NothingUsableLeavesOnlyTheMessage)
{
    const QString in = InputFolder();
    CopyClip("text.avi", QStringLiteral("text.avi"));
    CopyClip("empty.avi", QStringLiteral("empty.avi"));
    // A FIFO, a symlink to a missing file and a subfolder are not regular files, so the folder add
    // leaves them out of both the log and the message; only text.avi and empty.avi are reported.
    ASSERT_EQ(mkfifo((in + QStringLiteral("/pipe.avi")).toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(in + QStringLiteral("/nothing.avi"), in + QStringLiteral("/gone.avi")));
    ASSERT_TRUE(QDir(in).mkdir(QStringLiteral("sub")));
    // A file added first through btnAdd makes the folder dialog the second recorded call and
    // leaves one row, so the later checks show that the folder added nothing.
    AnswerFiles({Clip("mpeg4_mp2.avi")});
    Window->btnAddClick();

    AddFolderOf(in);
    EXPECT_EQ(Dialogs.Calls[1].Title, QStringLiteral("选择目录"));
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(Window->DURUR.TasksCount(), 1);
    // One line per regular file; the others are not listed at all.
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***File load error: ")), 2);
    // One message: nothing found, and the two files with their reasons.
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    const QString text = Dialogs.Messages()[0].Text;
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("在该目录没有发现可以用的视频或音频文件！\n\n以下文件没有添加：\n\n")))
        << text.toStdString();
    for (const char* name : {"/text.avi\n", "/empty.avi\n"})
        EXPECT_TRUE(text.contains(in + QLatin1String(name))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("pipe.avi")));
    EXPECT_EQ(Dialogs.Messages()[0].Title, QStringLiteral("提示"));
    // The existing row stays selected and nothing is written to the output folder.
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 0);
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

TEST_F(AddFolder, EveryMediaFileBecomesARow)
{
    const QString a = CopyClip("mpeg4_mp2.avi", QStringLiteral("a.avi"));
    // A name starting with a dot is still added; sorted, its path comes before a.avi because '.'
    // precedes 'a'.
    const QString b = CopyClip("pcm16_stereo.wav", QStringLiteral(".hidden.wav"));
    AddFolderOf(InputFolder());
    QStringList captions = Captions();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{b, a}));
    // The last added row is selected, and ListBox1 gets one entry per added file.
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 1);
    EXPECT_TRUE(Dialogs.Messages().empty());
    EXPECT_EQ(Window->ListBox1->Items().Count(), 2);
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

TEST_F(AddFolder, RowsFollowTheNamesAsAFileManagerShowsThem)
{
    // Expected rows are b, Clip1, clip2, clip10: case is ignored and digit runs compare as
    // numbers, whereas a plain byte sort would put Clip1 first and clip10 before clip2.
    QStringList names{"clip10.avi", "clip2.avi", "Clip1.avi", "b.avi"};
    QStringList added;
    for (const QString& name : names)
        added << CopyClip("pcm16_stereo.wav", name);
    AddFolderOf(InputFolder());
    EXPECT_EQ(Captions(), (QStringList{added[3], added[2], added[1], added[0]}));
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 3);
}

TEST_F(AddFolder, ANameThatIsNotUtf8IsSkippedWithItsReasonAndTheRestAreAdded)
{
    QStringList added;
    for (const char* name : {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"})
        added << CopyClip("mpeg4_mp2.avi", QString::fromLatin1(name));
    // "café" in Latin-1: not valid UTF-8.
    const QByteArray bad = QFile::encodeName(InputFolder()) + "/caf\xe9.avi";
    ASSERT_TRUE(
        QFile::copy(Clip("mpeg4_mp2.avi"), QStringLiteral("%1/latin1.tmp").arg(InputFolder())));
    // The clip is first copied under an ASCII name, then renamed at byte level, since a QString
    // path cannot carry the lone Latin-1 byte.
    ASSERT_EQ(::rename(QFile::encodeName(InputFolder() + QStringLiteral("/latin1.tmp")).constData(),
                       bad.constData()),
              0);
    AddFolderOf(InputFolder());

    QStringList captions = Captions();
    captions.sort();
    EXPECT_EQ(captions, added);
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 4);
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    const QString text = Dialogs.Messages()[0].Text;
    // With five files added there is no nothing-found line; the skipped file is matched only by
    // its folder, prefix and suffix, leaving the bad byte's rendering unchecked.
    EXPECT_TRUE(text.startsWith(QStringLiteral("以下文件没有添加：\n\n") + InputFolder() +
                                QStringLiteral("/caf")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".avi\n文件名不是有效的UTF-8编码")))
        << text.toStdString();
}

// A cancelled dialog, an empty path and a missing folder each add no row and show no message.
TEST_F(AddFolder, ACancelledOrMissingFolderDoesNothing)
{
    Dialogs.AnswerSelectFolder(std::nullopt);
    Window->Button12Click();
    AddFolderOf(QString());
    AddFolderOf(InputFolder() + QStringLiteral("/missing"));
    EXPECT_EQ(RowCount(), 0);
    EXPECT_TRUE(Dialogs.Messages().empty());
}

}  // namespace
