// Snapshots of the previewed picture into the snapshot folder under the first
// free number, and the snapshot menu with its "SnapShot" keys.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/app/support/PreviewWindow.h"
#include "tests/app/support/TouchFile.h"
#include "vcl/files/IniFile.h"

namespace {

// Each test gets its own temporary snapshots folder, while Key and SetKey go straight to the
// SnapShot section of option.ini in the program folder, so a test can seed a stored value before
// acting and check what the window wrote afterwards.
class Snapshot : public PreviewTest {
protected:
    // An empty result means the key is absent from the file, as
    // AnAudioOnlyFileWritesNoFileButTheKeys asserts before its first snapshot.
    std::optional<QString> Key(const char* AName) const
    {
        return TIniFile(w.ProgramFolder() + QStringLiteral("/option.ini"))
            .ReadValue(QStringLiteral("SnapShot"), QLatin1String(AName));
    }
    void SetKey(const char* AName, const QString& AValue)
    {
        TIniFile(w.ProgramFolder() + QStringLiteral("/option.ini"))
            .WriteString(QStringLiteral("SnapShot"), QLatin1String(AName), AValue);
    }
    // Chooses the snapshot folder through the menu, as the user does.
    QString ChooseFolder()
    {
        const QString folder = snapshots.path();
        // The scripted answer is queued before the click that asks for it.
        w.Scripted().AnswerSelectFolder(folder);
        form.MenuItem2->Click();
        return folder;
    }
    // Pictures the preview shows, paused, in the panel.
    int ShowPausedPicture()
    {
        OpenPaused();
        if (HasFatalFailure())
            return -1;
        form.bsSkinButton13->Click();
        // Returns -1 when opening fails or the shown frame never reaches 5; pts is filled by
        // ShownFrame and reused by the second wait.
        int64_t pts = -1;
        if (!WaitFor([&] { return w.ShownFrame(pts) >= 5; }))
            return -1;
        form.bsSkinButton14->Click();
        // After the pause, the wait needs both the paused player and the panel holding the same
        // frame as ShownFrame, so the snapshot taken next matches the returned number.
        int shown = -1;
        WaitFor([&] {
            shown = w.ShownFrame(pts);
            return form.FFPlayer.Paused() && w.PanelFrame() == shown;
        });
        return shown;
    }
    QStringList Files() const { return QDir(snapshots.path()).entryList(QDir::Files); }

    QTemporaryDir snapshots;
};

TEST_F(Snapshot, AsPngIntoTheFirstFreeNumberHoldingTheShownPicture)
{
    const QString folder = ChooseFolder();
    form.PNG1->Click();
    EXPECT_TRUE(form.PNG1->Checked());
    EXPECT_FALSE(form.BMP1->Checked());
    // With _1 and _3 present as empty files, the snapshot must land on _2; their zero sizes
    // afterwards show neither was overwritten.
    Touch(folder + QStringLiteral("/mpeg4_mp2_1.png"));
    Touch(folder + QStringLiteral("/mpeg4_mp2_3.png"));
    const int shown = ShowPausedPicture();
    ASSERT_GE(shown, 5);

    form.bsSkinButton22->Click();
    const QImage saved(folder + QStringLiteral("/mpeg4_mp2_2.png"), "PNG");
    ASSERT_FALSE(saved.isNull()) << Files().join(' ').toStdString();
    EXPECT_EQ(saved.size(), QSize(320, 240));
    // The saved picture must carry the frame number that was shown when paused.
    EXPECT_EQ(FrameNumberOf(saved), shown);
    // The files that were there stay as they were.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/mpeg4_mp2_1.png")).size(), 0);
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/mpeg4_mp2_3.png")).size(), 0);
    EXPECT_EQ(Key("Dir"), folder);
    EXPECT_EQ(Key("Picture"), QStringLiteral("PNG"));
}

TEST_F(Snapshot, AfterNineComesTenAndAnUnknownTypeIsRepairedToBmp)
{
    const QString folder = ChooseFolder();
    // Nine files take 1 to 9, so the next name is _10, not a reused or padded number.
    for (int n = 1; n <= 9; ++n)
        Touch(folder + QStringLiteral("/mpeg4_mp2_%1.bmp").arg(n));
    // TIFF is none of the four exact type names, so the snapshot is expected to fall back to BMP
    // and store BMP in its place.
    SetKey("Picture", QStringLiteral("TIFF"));
    const int shown = ShowPausedPicture();
    ASSERT_GE(shown, 5);

    form.bsSkinButton22->Click();
    const QImage saved(folder + QStringLiteral("/mpeg4_mp2_10.bmp"), "BMP");
    ASSERT_FALSE(saved.isNull()) << Files().join(' ').toStdString();
    EXPECT_EQ(FrameNumberOf(saved), shown);
    EXPECT_EQ(Key("Picture"), QStringLiteral("BMP"));
    EXPECT_TRUE(form.BMP1->Checked());
    // Ten files in all means exactly one was added.
    EXPECT_EQ(Files().size(), 10);
}

TEST_F(Snapshot, AnAudioOnlyFileWritesNoFileButTheKeys)
{
    w.Preview("pcm16_stereo.wav");
    // The logged frame size of -1x-1 is awaited so the preview has loaded before the click.
    ASSERT_TRUE(WaitFor([&] { return w.LoggedPart(QStringLiteral("frame size: -1x-1")); }));
    ASSERT_FALSE(Key("Dir"));
    ASSERT_FALSE(Key("Picture"));

    form.bsSkinButton22->Click();
    // Even without a picture, the click makes the default folder under the home folder and writes
    // both keys, yet the folder stays empty.
    const QString standard = QDir::homePath() + QStringLiteral("/Morvik视频软件/快照");
    EXPECT_EQ(Key("Dir"), standard);
    EXPECT_EQ(Key("Picture"), QStringLiteral("BMP"));
    EXPECT_TRUE(QFileInfo(standard).isDir());
    EXPECT_TRUE(QDir(standard).isEmpty());
}

TEST_F(Snapshot, NothingOpenWritesNoFile)
{
    const QString folder = ChooseFolder();
    // With nothing previewed, no file appears in the chosen folder, though the type key is still
    // written as BMP.
    form.bsSkinButton22->Click();
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(Key("Picture"), QStringLiteral("BMP"));
}

TEST_F(Snapshot, TheMenuReadsAndWritesTheKeys)
{
    // Open the folder: on first use the default is made and written.
    form.MenuItem1->Click();
    const QString standard = QDir::homePath() + QStringLiteral("/Morvik视频软件/快照");
    EXPECT_TRUE(QFileInfo(standard).isDir());
    EXPECT_EQ(Key("Dir"), standard);
    // Exactly one Open call is recorded, and it carries the default folder.
    ASSERT_EQ(w.Actions().Calls.size(), 1u);
    EXPECT_EQ(w.Actions().Calls[0],
              (TRecordingSystemActions::TCall{TRecordingSystemActions::TKind::Open, standard}));

    // Choosing a folder: cancel and a folder that is gone change nothing.
    w.Scripted().AnswerSelectFolder(std::nullopt);
    form.MenuItem2->Click();
    // A path under the temporary folder that was never made stands for a folder that is gone;
    // after it and the cancel, Dir still holds the default.
    w.Scripted().AnswerSelectFolder(snapshots.path() + QStringLiteral("/gone"));
    form.MenuItem2->Click();
    EXPECT_EQ(Key("Dir"), standard);
    // The last recorded folder request carries the menu's caption.
    EXPECT_EQ(w.Scripted().Calls.back().Title, QStringLiteral("选择输出目录"));
    const QString chosen = ChooseFolder();
    EXPECT_EQ(Key("Dir"), chosen);

    // The settings button re-reads the type; only the four exact names count.
    const std::pair<const char*, TMenuItem * TForm1::*> stored[] = {
        {"GIF", &TForm1::GIF1}, {"JPG", &TForm1::JPG1}, {"png", &TForm1::BMP1}};
    for (const auto& [value, item] : stored) {
        SetKey("Picture", QString::fromLatin1(value));
        form.bsSkinButton23->Click();
        EXPECT_TRUE((form.*item)->Checked()) << value;
    }
    EXPECT_EQ(Key("Picture"), QStringLiteral("BMP"));
    // Clicking a type item writes its name back at once.
    form.JPG1->Click();
    EXPECT_EQ(Key("Picture"), QStringLiteral("JPG"));

    // A left press pops the menu up; another button does not.
    QTest::mousePress(form.bsSkinButton23, Qt::RightButton);
    EXPECT_FALSE(form.bsSkinPopupMenu2.Menu()->isVisible());
    QTest::mousePress(form.bsSkinButton23, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return form.bsSkinPopupMenu2.Menu()->isVisible(); }));
    form.bsSkinPopupMenu2.Menu()->hide();
}

}  // namespace
