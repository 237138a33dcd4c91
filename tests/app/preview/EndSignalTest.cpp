// One SIGTERM, as a logout sends it, ends the program while the preview shows
// a picture and a conversion writes its output: the process ends by the
// signal, at once, and the output folder is left empty, the output's hidden
// parts too. The window runs in a process of its own (a death test), with
// the program's own signal handling.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "app/system/EndSignals.h"
#include "tests/app/support/PreviewWindow.h"
#include "tests/app/support/WindowRows.h"
#include "tests/engine/support/OpenFiles.h"
#include "tests/fixtures/RealMedia.h"

namespace {

// The folder of the test, set by the test's process for the one that runs
// the window (which runs the test again from its start).
constexpr const char* FolderVariable = "MORVIK_END_SIGNAL_FOLDER";

// Ends the process with AStatus, saying why on stderr.
[[noreturn]] void Quit(int AStatus, const char* AWhy)
{
    std::fprintf(stderr, "%s\n", AWhy);
    std::fflush(stderr);
    std::_Exit(AStatus);
}

// The player has a picture and the panel on the X server shows more than black.
bool ShowsAPicture(TPreviewPanelWindow& AWindow)
{
    int64_t pts = -1;
    AWindow.Form().FFPlayer.CurrentFrame(pts);
    if (pts < 0)
        return false;
    const QImage panel = AWindow.PanelShot();
    for (int y = 0; y < panel.height(); y += 4)
        for (int x = 0; x < panel.width(); x += 4)
            if (qGray(panel.pixel(x, y)) > 32)
                return true;
    return false;
}

// Previews a real file while it converts to the output folder, then sends the
// process one SIGTERM and waits; ends with 0 when the signal did not end it.
void PreviewAndConvertUntilTheSignal(const QString& AOutputFolder)
{
    EndOnTerminationSignals();
    TPreviewPanelWindow w;
    TForm1& form = w.Form();
    form.FileOutPutPath = AOutputFolder;
    // H.264 at 1280x720 from 14 s of 800x640: still converting at the signal.
    if (!ChooseKey(form, 1104))
        Quit(2, "no H.264 entry");
    w.Scripted().AnswerOpenFile(
        {true,
         {QString::fromStdString(
             RealMediaPath("mp4/bbb_800x640_768kbps_30fps_avc_2b_firstpts_10_sec.mp4"))}});
    form.btnAddClick();
    if (form.lvFiles->Items().Count() != 1)
        Quit(2, "the file was not added");
    form.bsSkinComboBox1->SetItemIndex(19);
    // The added row is selected, so the preview opens it.
    if (!w.WaitForPlayer() || !WaitFor([&w] { return ShowsAPicture(w); }))
        Quit(2, "no picture in the preview");
    form.bsSkinButton2Click();
    // Midway, with output written under no name yet.
    const auto writing = [&form, folder = AOutputFolder.toStdString()] {
        const QString percent = form.lvFiles->Items()[0]->SubItems()[siProgress];
        return !percent.isEmpty() && percent != QStringLiteral("100%") &&
               LargestOpenFileIn(folder) > 0;
    };
    if (!WaitFor(writing) || !ShowsAPicture(w) || !writing())
        Quit(2, "the preview's picture went or the conversion did not write");

    ::kill(::getpid(), SIGTERM);
    WaitFor([] { return false; }, 5000);
    Quit(0, "still running 5 s after SIGTERM");
}

TEST(EndSignal, OneSigtermEndsTheProgramWhileThePreviewShowsAPicture)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<QTemporaryDir> own;
    if (qEnvironmentVariableIsEmpty(FolderVariable)) {
        own.emplace();
        ASSERT_TRUE(own->isValid());
        qputenv(FolderVariable, QFile::encodeName(own->path()));
    }
    const QString folder = qEnvironmentVariable(FolderVariable);
    const QString output = folder + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(output));
    // The window's program folder goes there too: the ended process leaves it.
    const QByteArray temporaries = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder));

    EXPECT_EXIT(PreviewAndConvertUntilTheSignal(output), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(QDir(output)
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                  .join(QStringLiteral(", "))
                  .toStdString(),
              "");

    qunsetenv(FolderVariable);
    if (temporaries.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporaries);
}

}  // namespace
