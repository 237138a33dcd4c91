// Adding every file of a folder.

#include "tests/app/support/AddFixture.h"

#include <sys/stat.h>

namespace {

class AddFolder : public TAddTest {
protected:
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
    ASSERT_EQ(mkfifo((in + QStringLiteral("/pipe.avi")).toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(in + QStringLiteral("/nothing.avi"), in + QStringLiteral("/gone.avi")));
    ASSERT_TRUE(QDir(in).mkdir(QStringLiteral("sub")));
    AnswerFiles({Clip("mpeg4_mp2.avi")});
    Window->btnAddClick();

    AddFolderOf(in);
    EXPECT_EQ(Dialogs.Calls[1].Title, QStringLiteral("选择目录"));
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(Window->DURUR.TasksCount(), 1);
    // One line per regular file; the others are not listed at all.
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***File load error: ")), 2);
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Text,
              QStringLiteral("在该目录没有发现可以用的视频或音频文件！"));
    EXPECT_EQ(Dialogs.Messages()[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 0);
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

TEST_F(AddFolder, EveryMediaFileBecomesARow)
{
    const QString a = CopyClip("mpeg4_mp2.avi", QStringLiteral("a.avi"));
    const QString b = CopyClip("pcm16_stereo.wav", QStringLiteral(".hidden.wav"));
    AddFolderOf(InputFolder());
    QStringList captions = Captions();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{b, a}));
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 1);
    EXPECT_TRUE(Dialogs.Messages().empty());
    EXPECT_EQ(Window->ListBox1->Items().Count(), 2);
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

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
