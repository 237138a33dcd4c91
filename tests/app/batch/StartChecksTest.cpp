// What Start checks before it builds a task: output names made unique in
// rename mode and shown in the rows; collisions refused in overwrite mode;
// a vanished input or an output the engine refuses named in a message. A
// refused Start writes nothing, locks nothing and leaves no task behind.

#include <QFile>

#include "tests/app/batch/BatchWindow.h"

namespace {

QByteArray Bytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Put(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class StartChecks : public TBatchWindow {
protected:
    // Start was refused with one message and left the window as it was.
    void ExpectRefused(const std::vector<std::string>& named)
    {
        const auto messages = Dialogs.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Title, "提示");
        for (const std::string& text : named)
            EXPECT_TRUE(messages[0].Text.contains(QString::fromStdString(text)))
                << messages[0].Text.toStdString() << "\n  lacks " << text;
        EXPECT_FALSE(Form->BatchRunning());
        EXPECT_EQ(Form->DURUR.TasksCount(), 0);
        EXPECT_FALSE(Form->DURUR.Working());
        for (QWidget* control : std::initializer_list<QWidget*>{
                 Form->btnStart, Form->bsSkinButton2, Form->btnAdd, Form->bsSkinButton7,
                 Form->bsSkinButton8, Form->bsSkinButton21, Form->bsSkinOfficeComboBox1,
                 Form->bsSkinOfficeComboBox2, Form->bsSkinButton5})
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_FALSE(Form->btnStop->isEnabled());
        EXPECT_FALSE(Form->btnPause->isEnabled());
        HandleEventsFor(100);
        EXPECT_TRUE(Actions.Calls.empty());
    }
};

}  // namespace

TEST_F(StartChecks, RenameModeNumbersAgainstTheDiskAndEarlierRowsAndShowsTheNames)
{
    Overwrite(false);
    const std::string a = CopyClip("mpeg4_mp2.avi", "a/clip.avi");
    const std::string b = CopyClip("mpeg4_mp2.avi", "b/clip.avi");
    AddRow(a, 200);
    AddRow(b, 200);
    ASSERT_EQ(SubItem(0, siOutputName), "clip.mp3");
    ASSERT_EQ(SubItem(1, siOutputName), "clip.mp3");
    // Made since the files were added.
    Put(OutFile("clip.mp3"), "keep");

    Form->btnStartClick();
    EXPECT_EQ(SubItem(0, siOutputName), "clip_1.mp3");
    EXPECT_EQ(SubItem(1, siOutputName), "clip_2.mp3");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(Dialogs.Messages().empty());
    EXPECT_EQ(Bytes(OutFile("clip.mp3")), "keep");
    for (const char* name : {"clip_1.mp3", "clip_2.mp3"}) {
        TAVProbe probe;
        EXPECT_TRUE(probe.LoadFile(OutFile(name))) << name << ": " << probe.LastErrMsg();
        EXPECT_EQ(probe.FormatName(), "mp3") << name;
    }
}

TEST_F(StartChecks, OverwriteModeRefusesTwoRowsOnOneFileAndAnOutputThatIsAnotherInput)
{
    Overwrite(true);
    const struct {
        const char* Case;
        std::vector<std::pair<QString, int>> Rows;  // input under the work folder, entry
    } cases[] = {
        {"one target", {{"a/clip.avi", 200}, {"b/clip.avi", 200}}},
        {"another input", {{"out/clip.mp3", 202}, {"a/clip.avi", 200}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Form->lvFiles->Items().Clear();
        Dialogs.Calls.clear();
        QDir(Out()).removeRecursively();
        QDir().mkpath(Out());
        std::vector<std::string> inputs;
        for (const auto& [path, key] : c.Rows) {
            inputs.push_back(CopyClip(key == 202 ? "tagged.mp3" : "mpeg4_mp2.avi", path));
            AddRow(inputs.back(), key);
        }
        const QStringList before = QDir(Out()).entryList(QDir::Files);
        const QByteArray inputBytes = Bytes(inputs[0]);

        Form->btnStartClick();
        std::vector<std::string> named = inputs;
        named.push_back(OutFile("clip.mp3"));
        ExpectRefused(named);
        EXPECT_EQ(QDir(Out()).entryList(QDir::Files), before);
        EXPECT_EQ(Bytes(inputs[0]), inputBytes);
    }
}

TEST_F(StartChecks, AVanishedInputIsNamedWithTheReason)
{
    const std::string a = CopyClip("mpeg4_mp2.avi", "a.avi");
    const std::string b = CopyClip("mpeg4_mp2.avi", "b.avi");
    AddRow(a, 200);
    AddRow(b, 200);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(b)));

    Form->btnStartClick();
    ExpectRefused({b, "No such file or directory"});
    EXPECT_TRUE(QDir(Out()).entryList(QDir::Files).isEmpty());
}

TEST_F(StartChecks, AnOutputTheEngineRefusesIsNamedAndNoTaskIsLeft)
{
    const std::string a = CopyClip("mpeg4_mp2.avi", "a.avi");
    const std::string b = CopyClip("mpeg4_mp2.avi", "b.avi");
    AddRow(a, 200);
    TListItem* row = AddRow(b, 200);
    // A name and format the engine knows no muxer for.
    row->SubItems().Set(siOutputName, QStringLiteral("b.nosuchformat"));
    row->SubItems().Set(siFileExt, QStringLiteral(".nosuchformat"));

    Form->btnStartClick();
    ExpectRefused({b, "Unable to find a suitable output format"});
    EXPECT_TRUE(QDir(Out()).entryList(QDir::Files).isEmpty());
}
