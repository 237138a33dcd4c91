// A row renamed in place and an output folder chosen by browsing: the next
// Start writes the typed name into the chosen folder.

#include <QDir>
#include <QFileInfo>

#include "tests/app/support/BatchWindow.h"

namespace {

using RenamedRun = TBatchWindow;

// The steps run in a fixed order: add one clip with the FLAC entry chosen, rename its output in
// place, then browse to a new folder. Start only runs after all three, so it must combine the
// earlier rename with the later folder.
TEST_F(RenamedRun, StartWritesTheTypedNameIntoTheBrowsedFolder)
{
    // With no row selected, choosing the entry changes no existing row, so the clip added next
    // takes that entry as its own.
    Window->lvFiles->SetSelected(nullptr);
    ChooseEntry(*Window, {0, 10});  // FLAC
    BatchDialogs.AnswerOpenFile({true, {Input("mpeg4_mp2.avi", QStringLiteral("clip.avi"))}});
    Window->btnAddClick();
    ASSERT_EQ(RowCount(), 1) << Window->mmoLog->Text().toStdString();

    Window->lvFiles->SetSelected(Row(0));
    Window->lvFilesDblClick();
    Window->edt->SetText(QStringLiteral("foo"));
    Window->edtExit();
    ASSERT_EQ(SubItem(0, siOutputName), QStringLiteral("foo.flac"));

    const QString chosen = Folder.path() + QStringLiteral("/其他 输出");
    ASSERT_TRUE(QDir().mkpath(chosen));
    BatchDialogs.AnswerSelectFolder(chosen);
    Window->bsSkinButton5->Click();
    ASSERT_EQ(Window->FileOutPutPath, chosen);

    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(SubItem(0, siProgress), QStringLiteral("100%"));
    EXPECT_GT(QFileInfo(chosen + QStringLiteral("/foo.flac")).size(), 0)
        << Window->mmoLog->Text().toStdString();
    // The chosen folder holds only the renamed file, and the default output folder stays empty.
    EXPECT_EQ(Entries(chosen), QStringList{QStringLiteral("foo.flac")});
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}

}  // namespace
