// What a run leaves in each row: Start clears the last run's progress texts;
// a failed task's row says "失败" with the engine's message as its hint, and
// its file heads the error box, the failures of one run gathered into few
// boxes; a run that wrote no file does no after-done action; a task with
// nothing to convert fails with that reason, and over a file it keeps its
// size says nothing was converted; a row's percent never steps back within
// a run.

#include <QFile>
#include <QLocale>
#include <QtEndian>

#include "app/rows/RowTexts.h"
#include "tests/app/support/BatchWindow.h"
#include "vcl/core/Application.h"

namespace {

class RowOutcome : public TBatchWindow {
protected:
    // The hint over a row's progress cell.
    QString Hint(int row) const { return Row(row)->toolTip(siProgress + 1); }

    // A regular file in place of the output folder: no output can be opened.
    void BlockOutputFolder()
    {
        const QString blocked = Folder.filePath("blocked");
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        Window->FileOutPutPath = blocked;
    }

    // A WAV file of a header alone: 16-bit stereo at 44.1 kHz, no samples.
    QString HeaderOnlyWav(const QString& name) const
    {
        const auto le32 = [](quint32 value) {
            QByteArray bytes(4, '\0');
            qToLittleEndian(value, bytes.data());
            return bytes;
        };
        const auto le16 = [](quint16 value) {
            QByteArray bytes(2, '\0');
            qToLittleEndian(value, bytes.data());
            return bytes;
        };
        const QByteArray header = "RIFF" + le32(36) + "WAVE" + "fmt " + le32(16) + le16(1) +
                                  le16(2) + le32(44100) + le32(176400) + le16(4) + le16(16) +
                                  "data" + le32(0);
        const QString path = InputFolder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(header);
        return path;
    }
};

TEST_F(RowOutcome, FailedRowsSayFailedUntilTheNextStartWhichClearsEveryRow)
{
    FilesAtOnce(2);
    AddClip("a.avi");
    AddClip("b.avi");
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);
    for (int row = 0; row < 2; ++row)
        ASSERT_EQ(SubItem(row, siProgress), "100%") << row;
    Actions.Calls.clear();

    ASSERT_NO_FATAL_FAILURE(BlockOutputFolder());
    Window->btnStartClick();
    // Nothing of the first run is left before the second reports.
    for (int row = 0; row < 2; ++row)
        for (TSubItem item : {siProgress, siFPS, siCurrentTime, siCurrentSize})
            EXPECT_EQ(SubItem(row, item), "") << row << " " << item;
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(200);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(SubItem(row, siProgress), "失败") << row;
        EXPECT_FALSE(Hint(row).isEmpty()) << row;
    }
    // Nothing was written: the folder is not opened as if all was done.
    EXPECT_TRUE(Actions.Calls.empty());

    Window->FileOutPutPath = OutputFolder();
    Window->btnStartClick();
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(SubItem(row, siProgress), "") << row;
        EXPECT_TRUE(Hint(row).isEmpty()) << row;
    }
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(SubItem(row, siProgress), "100%") << row;
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
}

TEST_F(RowOutcome, FailuresNameTheirFileAboveTheEngineTextAndGatherIntoFewBoxes)
{
    FilesAtOnce(1);
    const int failing = 6;
    QStringList inputs;
    for (int n = 0; n < failing; ++n)
        inputs << AddClip(QStringLiteral("f%1.avi").arg(n))->Caption();
    ASSERT_NO_FATAL_FAILURE(BlockOutputFolder());
    // The first box stays open until every task has failed.
    BatchDialogs.WhileMessageOpen = [this] {
        BatchDialogs.WhileMessageOpen = nullptr;
        WaitUntil([this] { return Window->DURUR.Terminated(); });
        HandleEventsFor(200);
    };
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(200);

    const auto messages = BatchDialogs.Messages();
    ASSERT_GE(messages.size(), 1u);
    EXPECT_LE(messages.size(), 2u);
    for (const auto& message : messages) {
        EXPECT_EQ(message.Title, ApplicationTitle());
        EXPECT_EQ(message.Type, TMsgDlgType::mtWarning);
        EXPECT_TRUE(message.Text.startsWith(QStringLiteral("以下文件转换失败：")));
    }
    for (int n = 0; n < failing; ++n) {
        int named = 0;
        for (const auto& message : messages) {
            const QStringList lines = message.Text.split(QLatin1Char('\n'));
            const qsizetype at = lines.indexOf(inputs[n]);
            if (at < 0)
                continue;
            ++named;
            // The engine's text after its Chinese sentence, the row's hint,
            // stands under the file.
            ASSERT_LT(at + 1, lines.size());
            EXPECT_EQ(lines[at + 1], Hint(n)) << n;
            EXPECT_TRUE(Hint(n).startsWith(QStringLiteral("路径中有一处不是文件夹（")))
                << Hint(n).toStdString();
        }
        EXPECT_EQ(named, 1) << inputs[n].toStdString();
        EXPECT_EQ(SubItem(n, siProgress), "失败") << n;
    }
    EXPECT_TRUE(Actions.Calls.empty());
}

TEST_F(RowOutcome, NothingToConvertFailsWithItsReasonAndLeavesNoFile)
{
    // A WAV of a header alone: the MP2 entry writes no header, others one
    // alone; the task fails as in any entry, and no file is left.
    const QString input = HeaderOnlyWav("empty.wav");
    Add(input, 209);
    AddClip("a.avi");
    ASSERT_EQ(SubItem(0, siOutputName), "empty.mp2");
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);

    EXPECT_FALSE(QFile::exists(QString::fromStdString(OutFile("empty.mp2"))));
    EXPECT_EQ(SubItem(0, siProgress), "失败");
    EXPECT_TRUE(Hint(0).startsWith(QStringLiteral("没有可转换的内容（"))) << Hint(0).toStdString();
    EXPECT_EQ(SubItem(1, siProgress), "100%");
    const auto messages = BatchDialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Text.contains(input)) << messages[0].Text.toStdString();
    // The other row was written: the end's action follows the box.
    EXPECT_TRUE(WaitUntil([this] { return !Actions.Calls.empty(); }));
    EXPECT_EQ(Actions.Calls, (std::vector<TCall>{{TKind::Open, OutputFolder()}}));
}

// In overwrite mode a task that fails keeps the file its output's name held:
// the row's size says nothing was converted, not that file's size.
TEST_F(RowOutcome, AFailedRowOverAKeptFileSaysNothingWasConverted)
{
    Overwrite(true);
    Add(HeaderOnlyWav("empty.wav"), 209);
    const std::string kept = OutFile("empty.mp2");
    const QByteArray old(300000, 'o');
    {
        QFile file(QString::fromStdString(kept));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);

    EXPECT_EQ(SubItem(0, siProgress), "失败");
    EXPECT_EQ(Bytes(kept), old);
    EXPECT_EQ(SubItem(0, siCurrentSize).toStdString(),
              SizeText(0, QLocale::system().decimalPoint().toStdString()));
}

TEST_F(RowOutcome, APercentNeverStepsBackWithinARun)
{
    AddSlowClip("a.avi");
    Window->btnStartClick();
    ASSERT_TRUE(WaitUntil([this] {
        const QString percent = SubItem(0, siProgress);
        return percent.endsWith('%') && percent.chopped(1).toInt() >= 2 && FirstRowMidway();
    }));
    const QString shown = SubItem(0, siProgress);
    TProgressInfo info;
    info.TaskIndex = 0;
    info.TotalDuration = 100000000;
    info.CurrentDuration = 1000000;  // 1 %
    Window->DURURProgress(&Window->DURUR, &info);
    EXPECT_EQ(SubItem(0, siProgress), shown);
    info.CurrentDuration = 99000000;
    Window->DURURProgress(&Window->DURUR, &info);
    EXPECT_EQ(SubItem(0, siProgress), "99%");
    Window->bsSkinButton10Click();
}

}  // namespace
