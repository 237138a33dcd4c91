// What a run makes of its rows: the percent never steps back, how a task's
// end reads (failed, stopped, written, nothing written), and which
// after-done action the end of a run does.

#include "app/batch/BatchRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Write(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(BatchRun, APercentNeverStepsBackWithinARun)
{
    TBatchRun run;
    run.Begin({"/nowhere/a.mp3", "/nowhere/b.mp3"});
    EXPECT_EQ(run.Advance(0, std::nullopt), std::nullopt);
    EXPECT_EQ(run.Advance(0, 5), 5);
    EXPECT_EQ(run.Advance(0, 2), 5);
    EXPECT_EQ(run.Advance(0, std::nullopt), 5);
    EXPECT_EQ(run.Advance(0, 22), 22);
    EXPECT_EQ(run.Advance(1, 1), 1);
    // Rows outside the run show what they are given.
    EXPECT_EQ(run.Advance(2, 3), 3);
    run.Begin({"/nowhere/a.mp3"});
    EXPECT_EQ(run.Advance(0, 1), 1);
}

TEST(BatchRun, AnEndReadsAsFailedStoppedWrittenOrNothingWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };
    Write(path("stale.mp3"), "an earlier file");
    TBatchRun run;
    run.Begin({path("written.mp3"), path("removed.mp3"), path("empty.mp3"), path("stale.mp3"),
               path("failed.mp3"), path("stopped.mp3")});
    Write(path("written.mp3"), "bytes");
    Write(path("empty.mp3"), "");
    Write(path("failed.mp3"), "part");
    EXPECT_FALSE(run.WroteAny());

    const TTerminateInfo finished{0, true, false, {}};
    EXPECT_EQ(run.End(1, finished), TRowOutcome::roNoOutput);
    EXPECT_EQ(run.End(2, finished), TRowOutcome::roNoOutput);
    // The file as it was before the run is no output of the run.
    EXPECT_EQ(run.End(3, finished), TRowOutcome::roNoOutput);
    EXPECT_EQ(run.End(4, {4, true, true, "Error while closing"}), TRowOutcome::roFailed);
    EXPECT_EQ(run.End(5, {5, false, false, {}}), TRowOutcome::roStopped);
    EXPECT_FALSE(run.WroteAny());
    EXPECT_EQ(run.End(0, finished), TRowOutcome::roWritten);
    EXPECT_TRUE(run.WroteAny());

    EXPECT_EQ(OutcomeTexts(TRowOutcome::roFailed, {4, true, true, "Error while closing"}).Hint,
              "Error while closing");
    EXPECT_EQ(OutcomeTexts(TRowOutcome::roFailed, {}).Progress, "失败");
    EXPECT_EQ(OutcomeTexts(TRowOutcome::roStopped, {}).Progress, "已停止");
    EXPECT_EQ(OutcomeTexts(TRowOutcome::roNoOutput, {}).Progress, "未生成文件");
    EXPECT_EQ(OutcomeTexts(TRowOutcome::roWritten, {}).Progress, "100%");
}

TEST(BatchRun, AfterDoneActionsNeedAWrittenFileAndNoPowerOffFollowsAStop)
{
    using enum TAfterDone;
    const struct {
        TAfterDone Chosen;
        bool Stopped, WroteAny;
        std::optional<TAfterDone> Done;
    } cases[] = {
        // A run that wrote a file: the chosen action.
        {adOpenFolder, false, true, adOpenFolder},
        {adPowerOff, false, true, adPowerOff},
        {adPlaySound, false, true, adPlaySound},
        // Every task failed or wrote nothing: no action.
        {adOpenFolder, false, false, std::nullopt},
        {adPowerOff, false, false, std::nullopt},
        {adPlaySound, false, false, std::nullopt},
        // After the user's Stop: the folder and the sound, never a shut-down.
        {adOpenFolder, true, false, adOpenFolder},
        {adPlaySound, true, true, adPlaySound},
        {adPowerOff, true, true, std::nullopt},
        {adPowerOff, true, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfterDoneAction(c.Chosen, c.Stopped, c.WroteAny), c.Done)
            << static_cast<int>(c.Chosen) << " stopped " << c.Stopped << " wrote " << c.WroteAny;
}

}  // namespace
