// What Start checks before it builds a task: output names made unique in
// rename mode, each Start numbering from the name the row was added with or
// the user typed, and shown in the rows; collisions refused in overwrite mode;
// a vanished input or an output the engine refuses named in a message. A
// refused Start writes nothing, locks nothing and leaves no task behind.

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

#include "app/rows/RowExtras.h"
#include "tests/app/support/BatchWindow.h"

namespace {

void Put(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class StartChecks : public TBatchWindow {
protected:
    // Start was refused with one message and left the window as it was:
    // the add's tasks untouched, or none when the rebuild had begun.
    void ExpectRefused(const std::vector<std::string>& named, int tasks)
    {
        ASSERT_TRUE(WaitForQueue());
        const auto messages = BatchDialogs.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Title, "提示");
        for (const std::string& text : named)
            EXPECT_TRUE(messages[0].Text.contains(QString::fromStdString(text)))
                << messages[0].Text.toStdString() << "\n  lacks " << text;
        EXPECT_FALSE(Window->DURUR.Working());
        EXPECT_EQ(Window->DURUR.TasksCount(), tasks);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 Window->btnStart, Window->bsSkinButton2, Window->btnAdd, Window->bsSkinButton7,
                 Window->bsSkinButton8, Window->bsSkinButton21, Window->bsSkinOfficeComboBox1,
                 Window->bsSkinOfficeComboBox2, Window->bsSkinButton5})
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_FALSE(Window->btnStop->isEnabled());
        EXPECT_FALSE(Window->btnPause->isEnabled());
        HandleEventsFor(100);
        EXPECT_TRUE(Actions.Calls.empty());
    }
};

}  // namespace

TEST_F(StartChecks, RenameModeNumbersAgainstTheDiskAndEarlierRowsAndShowsTheNames)
{
    Overwrite(false);
    AddClip("a/clip.avi");
    AddClip("b/clip.avi");
    ASSERT_EQ(SubItem(0, siOutputName), "clip.mp3");
    ASSERT_EQ(SubItem(1, siOutputName), "clip.mp3");
    // Made since the files were added.
    Put(OutFile("clip.mp3"), "keep");

    Window->btnStartClick();
    EXPECT_EQ(SubItem(0, siOutputName), "clip_1.mp3");
    EXPECT_EQ(SubItem(1, siOutputName), "clip_2.mp3");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(BatchDialogs.Messages().empty());
    EXPECT_EQ(Bytes(OutFile("clip.mp3")), "keep");
    for (const char* name : {"clip_1.mp3", "clip_2.mp3"}) {
        TAVProbe probe;
        EXPECT_TRUE(probe.LoadFile(OutFile(name))) << name << ": " << probe.LastErrMsg();
        EXPECT_EQ(probe.FormatName(), "mp3") << name;
    }
}

TEST_F(StartChecks, EachStartNumbersFromTheAddedOrTypedNameSoNamesDoNotGrow)
{
    Overwrite(false);
    Put(OutFile("wav.mp3"), "earlier");
    AddClip("wav.avi");
    AddClip("other.avi");
    ASSERT_EQ(SubItem(0, siOutputName), "wav_1.mp3");
    Window->lvFiles->SetSelected(Row(1));
    Window->lvFilesDblClick();
    Window->edt->SetText(QStringLiteral("foo"));
    Window->edtExit();
    ASSERT_EQ(SubItem(1, siOutputName), "foo.mp3");

    Window->btnStartClick();
    EXPECT_EQ(SubItem(0, siOutputName), "wav_1.mp3");
    EXPECT_EQ(SubItem(1, siOutputName), "foo.mp3");
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);
    // The name to number from moves with its row.
    Window->lvFiles->SetSelected(Row(1));
    Window->bsSkinButton3Click();
    ASSERT_EQ(Row(0)->Caption(), InputFolder() + QStringLiteral("/other.avi"));

    Window->btnStartClick();
    EXPECT_EQ(SubItem(0, siOutputName), "foo_1.mp3");
    EXPECT_EQ(SubItem(1, siOutputName), "wav_2.mp3");
    ASSERT_TRUE(WaitForEnd());
    HandleEventsFor(100);
    EXPECT_TRUE(BatchDialogs.Messages().empty());
    EXPECT_EQ(Bytes(OutFile("wav.mp3")), "earlier");
    for (const char* name : {"wav_1.mp3", "wav_2.mp3", "foo.mp3", "foo_1.mp3"})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(OutFile(name)))) << name;
}

TEST_F(StartChecks, OverwriteModeRefusesTwoRowsOnOneFileAndAnOutputThatIsAnotherInput)
{
    Overwrite(true);
    const struct {
        const char* Case;
        std::vector<std::pair<QString, int>> Rows;  // input, entry
    } cases[] = {
        {"one target", {{"a/clip.avi", 200}, {"b/clip.avi", 200}}},
        // The first input lies in the output folder.
        {"another input", {{"clip.mp3", 202}, {"a/clip.avi", 200}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        RemoveAllRows();
        BatchDialogs.Calls.clear();
        std::vector<std::string> inputs;
        for (const auto& [path, key] : c.Rows) {
            QString input = Input("mpeg4_mp2.avi", path);
            if (key == 202) {
                input = OutputFolder() + QLatin1Char('/') + path;
                ASSERT_TRUE(QFile::copy(Clip("tagged.mp3"), input));
            }
            Add(input, key);
            inputs.push_back(input.toStdString());
        }
        const QStringList before = QDir(OutputFolder()).entryList(QDir::Files);
        const QByteArray inputBytes = Bytes(inputs[0]);

        Window->btnStartClick();
        std::vector<std::string> named = inputs;
        named.push_back(OutFile("clip.mp3"));
        ExpectRefused(named, RowCount());
        EXPECT_EQ(QDir(OutputFolder()).entryList(QDir::Files), before);
        EXPECT_EQ(Bytes(inputs[0]), inputBytes);
    }
}

TEST_F(StartChecks, AVanishedInputIsNamedWithTheReason)
{
    const struct {
        const char* Case;
        std::function<void(const std::string&)> Change;
        const char* Reason;
    } cases[] = {
        {"deleted", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); },
         "No such file or directory"},
        // Probing a FIFO would block the window.
        {"replaced by a FIFO",
         [](const std::string& path) {
             ASSERT_EQ(unlink(path.c_str()), 0);
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        RemoveAllRows();
        BatchDialogs.Calls.clear();
        AddClip(QStringLiteral("a-%1.avi").arg(c.Case));
        const std::string b =
            AddClip(QStringLiteral("b-%1.avi").arg(c.Case))->Caption().toStdString();
        c.Change(b);

        Window->btnStartClick();
        ExpectRefused({b, c.Reason}, RowCount());
        EXPECT_TRUE(QDir(OutputFolder()).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(StartChecks, AnOutputTheEngineRefusesIsNamedAndNoTaskIsLeft)
{
    AddClip("a.avi");
    TListItem* row = AddClip("b.avi");
    const std::string b = row->Caption().toStdString();
    // A name and format the engine knows no muxer for.
    row->SubItems().Set(siOutputName, QStringLiteral("b.nosuchformat"));
    SetOutputNameBase(*row, QStringLiteral("b.nosuchformat"));
    row->SubItems().Set(siFileExt, QStringLiteral(".nosuchformat"));

    Window->btnStartClick();
    ExpectRefused({b, "Unable to find a suitable output format"}, 0);
    EXPECT_TRUE(QDir(OutputFolder()).entryList(QDir::Files).isEmpty());
}
