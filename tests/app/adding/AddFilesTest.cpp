// Adding one file or several files through the open dialogs.

#include "tests/app/support/AddFixture.h"

#include <sys/stat.h>

#include "app/adding/OpenDialogFilter.h"
#include "app/messages/ReasonText.h"
#include "engine/common/ErrorCodes.h"
#include "engine/probe/AVProbe.h"
#include "tests/fixtures/RealMedia.h"
#include "vcl/services/DialogFilter.h"

namespace {

class AddFiles : public TAddTest {
protected:
    // Each "***" message stands between two empty lines.
    void ExpectFramed(const QString& message) const
    {
        // i starts at 1 and stops before the last line, so both neighbours exist. A match on the
        // first or last line is never counted and, if it is the only one, fails EXPECT_GT.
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

// The filter is one pipe-separated string ending in '|'. QtNameFilters splits it into the 42
// entries, and both open dialogs must carry exactly this string.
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

// Names typed into the dialog ("a.avi" "b.avi" "c.wav", real files) come
// back in that order: so are the rows and their tasks.
TEST_F(AddFiles, SeveralFilesAreAddedInTheDialogsOrderAndTheLastIsSelected)
{
    const QString a = CopyRealFile("avi/sample.avi", QStringLiteral("a.avi"));
    const QString b = CopyRealFile("avi/sample.avi", QStringLiteral("b.avi"));
    const QString c = CopyRealFile("wav/sample_ima_adpcm.wav", QStringLiteral("c.wav"));
    AnswerFiles({a, b, c});
    // Button8Click is the several-files command: one multi-select dialog titled 打开文件.
    Window->Button8Click();

    ASSERT_EQ(Dialogs.Calls.size(), 1u);
    EXPECT_TRUE(Dialogs.Calls[0].MultiSelect);
    EXPECT_EQ(Dialogs.Calls[0].Title, QStringLiteral("打开文件"));
    EXPECT_EQ(Captions(), (QStringList{a, b, c}));
    // The last added row, index 2, is selected and becomes the player's file name.
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 2);
    EXPECT_EQ(Window->T_Movie_PLayer_FileName, c);
    EXPECT_EQ(Window->DURUR.TasksCount(), 3);
    const QStringList outputs = {"a.mp3", "b.mp3", "c.mp3"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(SubItem(row, siOutputName), outputs[row]);
        EXPECT_EQ(SubItem(row, siTaskNumber), QString::number(row + 1));
        // 100 is the format key the hidden settings form stores on the main window at start-up, so
        // every new task gets it.
        EXPECT_EQ(SubItem(row, siFormatCode), QStringLiteral("100"));
        EXPECT_TRUE(SubItem(row, siDuration).startsWith(QStringLiteral("00:00:")));
        EXPECT_TRUE(SubItem(row, siFileSize).endsWith(QStringLiteral("MB")));
        // Each row's option slot is filled at once. Its output file name is the output folder,
        // '/', then the input's base name with .mp3.
        EXPECT_EQ(Window->OptionSlots.Marker(row), TSlotMarker::Full);
        EXPECT_EQ(QString::fromStdString(Window->OptionSlots.OO1(row).FileName),
                  OutputFolder() + QLatin1Char('/') + outputs[row]);
    }
    // One "***Can do convert." line per added file, each framed by empty lines.
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***Can do convert.")), 3);
    ExpectFramed(QStringLiteral("***Can do convert."));
    EXPECT_TRUE(Window->bsSkinPanel5->isHidden());
    for (const TButton* command : {Window->btnRemove, Window->btnClear, Window->btnStart})
        EXPECT_TRUE(command->isEnabled());
    // Adding files writes nothing to the output folder.
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

TEST_F(AddFiles, OneFileOnlyWhenTheDialogGivesAnExistingFile)
{
    // The first answer cancels the dialog; the second names a file that does not exist. Neither
    // adds a row or writes a "***" log line.
    Dialogs.AnswerOpenFile({false, {}});
    Dialogs.AnswerOpenFile({true, {InputFolder() + QStringLiteral("/typed.avi")}});
    Window->btnAddClick();
    Window->btnAddClick();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***")), 0);

    AnswerFiles({Clip("h264_aac.mp4")});
    Window->btnAddClick();
    // btnAddClick opens a single-select dialog, unlike Button8Click.
    EXPECT_FALSE(Dialogs.Calls.back().MultiSelect);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 0);
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

// A colon, spaces and Chinese must survive unchanged into the row caption, the output name and
// both option slots. The comparisons are made on std::string bytes.
TEST_F(AddFiles, NamesKeepTheirBytes)
{
    const QString chinese = Clip("中文 名字:1.avi");
    const QString spaced = Clip("空格 file.mp4");
    AnswerFiles({chinese, spaced});
    Window->Button8Click();
    ASSERT_EQ(RowCount(), 2);
    EXPECT_EQ(Row(0)->Caption().toStdString(), ClipPath("中文 名字:1.avi"));
    EXPECT_EQ(Row(1)->Caption().toStdString(), ClipPath("空格 file.mp4"));
    EXPECT_EQ(SubItem(0, siOutputName).toStdString(), "中文 名字:1.mp3");
    EXPECT_EQ(SubItem(1, siOutputName).toStdString(), "空格 file.mp3");
    EXPECT_EQ(Window->OptionSlots.OO1(0).FileName,
              OutputFolder().toStdString() + "/中文 名字:1.mp3");
    EXPECT_EQ(Window->OptionSlots.IO1(0).FileName, ClipPath("中文 名字:1.avi"));
}

// A FIFO opened for reading with no writer blocks, so this test would hang if adding opened it.
// The FIFO, /dev/null and the dangling link each log one load error, and only the real clip is
// added and selected.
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

// The vanished file stops the command. b, before it, is added; a, after it, is not and is listed
// before "添加已中止". No row is left selected, unlike in the other cases.
TEST_F(AddFiles, AVanishedFileEndsTheCommandAndTheMessageSaysWhatWasNotAdded)
{
    const QString a = Clip("mpeg4_mp2.avi");
    const QString b = Clip("h264_aac.mp4");
    const QString vanished = InputFolder() + QStringLiteral("/vanished.avi");
    AnswerFiles({b, vanished, a});
    Window->Button8Click();
    EXPECT_EQ(Captions(), QStringList{b});
    EXPECT_EQ(Window->lvFiles->Selected(), nullptr);
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Text,
              QStringLiteral("以下文件没有添加：\n\n") + vanished +
                  QStringLiteral("\n文件或文件夹不存在（No such file or directory）\n\n") + a +
                  QStringLiteral("\n添加已中止"));
}

// Four files are chosen: an empty file, a FIFO, a valid clip and a text file. Only the clip is
// added, the three failures are logged, and all three appear in one message.
TEST_F(AddFiles, FilesThatAreNotAddedAreListedInOneMessageWithTheirReasons)
{
    const QString a = Clip("mpeg4_mp2.avi");
    const QString text = Clip("text.avi");
    const QString empty = Clip("empty.avi");
    const QString fifo = InputFolder() + QStringLiteral("/pipe.avi");
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    AnswerFiles({empty, fifo, a, text});
    Window->Button8Click();
    EXPECT_EQ(Captions(), QStringList{a});
    EXPECT_EQ(Window->lvFiles->ItemIndex(), 0);
    // The log keeps its lines.
    const QString loadError = QStringLiteral("***File load error: ");
    const QStringList logged = LogLines(loadError);
    ASSERT_EQ(logged.size(), 3);
    ExpectFramed(loadError);

    const auto messages = Dialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Title, QStringLiteral("提示"));
    const QStringList lines = messages[0].Text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("以下文件没有添加："));
    // In the order chosen, each file above its reason: the
    // prober's text as the log has it, after its sentence in Chinese, or what
    // stopped the file being probed. The prober's text names the file: the
    // message does not repeat it.
    // The sentence follows the kind of the prober's failure.
    const auto reason = [&](const QString& line, const QString& file) {
        EXPECT_TRUE(line.startsWith(loadError + file + QStringLiteral(": "))) << line.toStdString();
        // Skips the prefix, the file name and the two characters ": " to keep only the prober's
        // words.
        const QString logged = line.mid(loadError.size() + file.size() + 2);
        TAVProbe probe;
        // The file is probed again to get its error code. ReasonText must change the text, which
        // shows that a sentence was put before the logged words.
        EXPECT_FALSE(probe.LoadFile(file.toStdString()));
        EXPECT_NE(ReasonText(logged, probe.LastErrCode()), logged) << logged.toStdString();
        return ReasonText(logged, probe.LastErrCode());
    };
    // The FIFO is refused before any probe, so its reason is a fixed sentence rather than a
    // prober's text.
    const QStringList expected = {
        empty, reason(logged[0], empty),
        fifo,  QStringLiteral("不是普通文件（例如管道、设备或文件夹）（Not a regular file）"),
        text,  reason(logged[2], text)};
    // Empty lines separate the entries in the message, so they are dropped before comparing.
    QStringList listed;
    for (const QString& line : lines.mid(1))
        if (!line.isEmpty())
            listed << line;
    EXPECT_EQ(listed, expected);
    for (const QString& reason : {expected[1], expected[5]})
        EXPECT_FALSE(reason.isEmpty());
}

// The dialogs offer *.MID, but the library has no MIDI reader: such a file
// is not added, and the message says why in Chinese before the engine's words.
TEST_F(AddFiles, AMidiFileIsRefusedWithItsOwnReason)
{
    const std::string midi = RealMediaPath("midi/Twinkle.mid");
    AnswerFiles({QString::fromStdString(midi)});
    Window->btnAddClick();
    EXPECT_EQ(RowCount(), 0);
    // words is the engine's message for AVERROR_MIDI_FILE from its third character on. The dialog
    // text must end with ReasonText applied to it.
    const QString words = QString::fromStdString(AVErrorMessage("", AVERROR_MIDI_FILE).substr(2));
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Text, QStringLiteral("以下文件没有添加：\n\n") +
                                              QString::fromStdString(midi) + QLatin1Char('\n') +
                                              ReasonText(words, AVERROR_MIDI_FILE));
    EXPECT_TRUE(Dialogs.Messages()[0].Text.contains(QStringLiteral("MIDI文件")));
}

// Even a single failing file gets the header, the file name and its reason on the next line.
TEST_F(AddFiles, OneFileThatDoesNotProbeIsNamedWithTheReason)
{
    const QString text = Clip("text.avi");
    AnswerFiles({text});
    Window->btnAddClick();
    EXPECT_EQ(RowCount(), 0);
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_TRUE(Dialogs.Messages()[0].Text.startsWith(QStringLiteral("以下文件没有添加：\n\n") +
                                                      text + QLatin1Char('\n')));
}

// A path the system refuses as too long is not taken for a vanished file:
// the message says why it is not added, also when it is the only one.
TEST_F(AddFiles, APathTooLongToLookAtIsNamedWithTheReason)
{
    // "/folder" is appended until the UTF-8 length exceeds 4096, past the Linux path-length limit.
    // The second path instead has one 300-character name, beyond the 255-byte name limit of common
    // Linux file systems. Both fail with ENAMETOOLONG.
    QString deep = InputFolder();
    while (deep.toUtf8().size() <= 4096)
        deep += QStringLiteral("/folder");
    const QString paths[] = {deep + QStringLiteral("/clip.avi"),
                             InputFolder() + QLatin1Char('/') + QString(300, QLatin1Char('n')) +
                                 QStringLiteral(".avi")};
    const QString tooLong =
        QLatin1Char('\n') + ReasonText(QStringLiteral("File name too long"), AVERROR(ENAMETOOLONG));
    // Each too-long path is added alone and gets its own message naming the reason.
    for (const QString& path : paths) {
        Dialogs.AnswerOpenFile({true, {path}});
        Window->btnAddClick();
        EXPECT_EQ(Dialogs.Messages().back().Text,
                  QStringLiteral("以下文件没有添加：\n\n") + path + tooLong);
    }
    const QString a = Clip("mpeg4_mp2.avi");
    // Added after a valid clip, the deep path gives a third message. Each of the three attempts
    // also logs one load error.
    AnswerFiles({a, paths[0]});
    Window->Button8Click();
    EXPECT_EQ(Captions(), QStringList{a});
    ASSERT_EQ(Dialogs.Messages().size(), 3u);
    EXPECT_EQ(Dialogs.Messages().back().Text,
              QStringLiteral("以下文件没有添加：\n\n") + paths[0] + tooLong);
    EXPECT_EQ(LogLinesStartingWith(QStringLiteral("***File load error: ")), 3);
}

}  // namespace
