// Adding one file or several files through the open dialogs.

#include "tests/app/support/AddFixture.h"

#include <sys/stat.h>

#include "app/adding/OpenDialogFilter.h"
#include "vcl/services/DialogFilter.h"

namespace {

class AddFiles : public TAddTest {
protected:
    // Each "***" message stands between two empty lines.
    void ExpectFramed(const QString& message) const
    {
        const TMemo::TLines& lines = Window->mmoLog->Lines();
        int found = 0;
        for (int i = 1; i + 1 < lines.Count(); ++i)
            if (lines[i].startsWith(message)) {
                ++found;
                EXPECT_TRUE(lines[i - 1].isEmpty() && lines[i + 1].isEmpty()) << i;
            }
        EXPECT_GT(found, 0) << message.toStdString();
    }
};

TEST_F(AddFiles, TheOpenDialogsOffer42EntriesAllFilesFirst)
{
    const QString filter = OpenDialogFilter();
    EXPECT_TRUE(filter.endsWith(QLatin1Char('|')));
    const QStringList entries = QtNameFilters(filter);
    ASSERT_EQ(entries.size(), 42);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("所有文件格式 (*.*)")));
    EXPECT_TRUE(entries[1].contains(QStringLiteral("*.SWF *.FLAC")));  // texts 2 and 3 joined
    EXPECT_TRUE(entries[37].startsWith(QStringLiteral("Flac无损压缩音频格式\u3000(*.flac)")));
    EXPECT_TRUE(entries[41].endsWith(QStringLiteral("(*.aif *.aiff)")));
    EXPECT_EQ(Window->OpenDialog1.Filter, filter);
    EXPECT_EQ(Window->OpenDialog2.Filter, filter);
}

TEST_F(AddFiles, SeveralFilesAreAddedLastToFirstAndTheFirstIsSelected)
{
    const QString a = Clip("mpeg4_mp2.avi");
    const QString b = Clip("h264_aac.mp4");
    const QString c = Clip("pcm16_stereo.wav");
    AnswerFiles({a, b, c});
    Window->Button8Click();

    ASSERT_EQ(Dialogs.Calls.size(), 1u);
    EXPECT_TRUE(Dialogs.Calls[0].MultiSelect);
    EXPECT_EQ(Dialogs.Calls[0].Title, QStringLiteral("打开文件"));
    EXPECT_EQ(Captions(), (QStringList{c, b, a}));
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 2);
    EXPECT_EQ(Window->T_Movie_PLayer_FileName, a);
    EXPECT_EQ(Window->DURUR.TasksCount(), 3);
    const QStringList outputs = {"pcm16_stereo.mp3", "h264_aac.mp3", "mpeg4_mp2.mp3"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(SubItem(row, siOutputName), outputs[row]);
        EXPECT_EQ(SubItem(row, siTaskNumber), QString::number(row + 1));
        EXPECT_EQ(SubItem(row, siFormatCode), QStringLiteral("100"));
        EXPECT_TRUE(SubItem(row, siDuration).startsWith(QStringLiteral("00:00:")));
        EXPECT_TRUE(SubItem(row, siFileSize).endsWith(QStringLiteral("MB")));
        EXPECT_EQ(Window->OptionSlots.Marker(row), TSlotMarker::Full);
        EXPECT_EQ(QString::fromStdString(Window->OptionSlots.OO1(row).FileName),
                  OutputFolder() + QLatin1Char('/') + outputs[row]);
    }
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***Can do convert.")), 3);
    ExpectFramed(QStringLiteral("***Can do convert."));
    EXPECT_TRUE(Window->bsSkinPanel5->isHidden());
    for (const TButton* command : {Window->btnRemove, Window->btnClear, Window->btnStart})
        EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

TEST_F(AddFiles, OneFileOnlyWhenTheDialogGivesAnExistingFile)
{
    Dialogs.AnswerOpenFile({false, {}});
    Dialogs.AnswerOpenFile({true, {InputFolder() + QStringLiteral("/typed.avi")}});
    Window->btnAddClick();
    Window->btnAddClick();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***")), 0);

    AnswerFiles({Clip("h264_aac.mp4")});
    Window->btnAddClick();
    EXPECT_FALSE(Dialogs.Calls.back().MultiSelect);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 0);
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

TEST_F(AddFiles, NamesKeepTheirBytes)
{
    const QString chinese = Clip("中文 名字:1.avi");
    const QString spaced = Clip("空格 file.mp4");
    AnswerFiles({chinese, spaced});
    Window->Button8Click();
    ASSERT_EQ(RowCount(), 2);
    EXPECT_EQ(Row(0)->Caption().toStdString(), ClipPath("空格 file.mp4"));
    EXPECT_EQ(Row(1)->Caption().toStdString(), ClipPath("中文 名字:1.avi"));
    EXPECT_EQ(SubItem(0, siOutputName).toStdString(), "空格 file.mp3");
    EXPECT_EQ(SubItem(1, siOutputName).toStdString(), "中文 名字:1.mp3");
    EXPECT_EQ(Window->OptionSlots.OO1(1).FileName,
              OutputFolder().toStdString() + "/中文 名字:1.mp3");
    EXPECT_EQ(Window->OptionSlots.IO1(1).FileName, ClipPath("中文 名字:1.avi"));
}

TEST_F(AddFiles, AFifoADeviceAndABrokenLinkAreSkippedUnopened)
{
    const QString fifo = InputFolder() + QStringLiteral("/pipe.avi");
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString link = InputFolder() + QStringLiteral("/gone.avi");
    ASSERT_TRUE(QFile::link(InputFolder() + QStringLiteral("/nothing.avi"), link));
    const QString a = Clip("mpeg4_mp2.avi");
    AnswerFiles({fifo, QStringLiteral("/dev/null"), link, a});
    Window->Button8Click();
    EXPECT_EQ(Captions(), QStringList{a});
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***File load error: ")), 3);
    ExpectFramed(QStringLiteral("***File load error: ") + fifo);
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 0);
}

TEST_F(AddFiles, AVanishedFileEndsTheCommand)
{
    const QString a = Clip("mpeg4_mp2.avi");
    const QString b = Clip("h264_aac.mp4");
    AnswerFiles({a, InputFolder() + QStringLiteral("/vanished.avi"), b});
    Window->Button8Click();
    EXPECT_EQ(Captions(), QStringList{b});
    EXPECT_EQ(Window->lvFiles->Selected(), nullptr);
    EXPECT_TRUE(Dialogs.Messages().empty());
}

TEST_F(AddFiles, AFileThatDoesNotProbeIsSkipped)
{
    const QString a = Clip("mpeg4_mp2.avi");
    AnswerFiles({a, Clip("text.avi")});
    Window->Button8Click();
    EXPECT_EQ(Captions(), QStringList{a});
    ExpectFramed(QStringLiteral("***File load error: "));
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***File load error: ")), 1);
}

}  // namespace
