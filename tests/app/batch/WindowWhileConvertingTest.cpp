// While a lone task converts pictures of 1920x1080 to H.264 on every core,
// at each priority the options offer: the threads that do the work run
// below the window's thread, and the window, idle, answers within 0.1 s.

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <map>

#include "tests/app/support/BatchWindow.h"
#include "tests/app/support/EventLoopTurns.h"

namespace {

// Seconds each thread of this process has run so far.
std::map<pid_t, double> ThreadsRunSeconds()
{
    std::map<pid_t, double> seconds;
    for (const QString& name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t id = name.toInt(&number);
        if (!number)
            continue;
        std::ifstream stat("/proc/self/task/" + name.toStdString() + "/schedstat");
        long long running = 0;
        if (stat >> running)
            seconds[id] = running / 1e9;
    }
    return seconds;
}

// A thread runs below another at nice ANice: idle, or at a higher nice.
bool RunsBelow(pid_t AThread, int ANice)
{
    if (sched_getscheduler(AThread) == SCHED_IDLE)
        return true;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(AThread));
    return errno == 0 && nice > ANice;
}

class WindowWhileConverting : public TBatchWindow {};

TEST_F(WindowWhileConverting, TheWindowAnswersAndTheTasksThreadsRunBelowIt)
{
    const struct {
        const char* What;
        TbsSkinCheckRadioBox* Priority;
    } cases[] = {
        {"normal", Options->bsSkinCheckRadioBox12},
        {"lower", Options->bsSkinCheckRadioBox11},
        {"lowest", Options->bsSkinCheckRadioBox10},
        {"idle", Options->bsSkinCheckRadioBox9},
    };
    FilesAtOnce(1);
    const int windowNice = getpriority(PRIO_PROCESS, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Priority->SetChecked(true);
        ExpectHoldsInRealTime([&] {
            RemoveAllRows();
            // Half a minute of pictures: the task outlasts the watch on a fast machine.
            TListItem* row = Add(Input("two_tracks.mkv", QStringLiteral("long.mkv")), 1104);
            Window->lvFiles->SetSelected(row);
            Window->bsSkinComboBox1->SetItemIndex(23);
            EXPECT_EQ(row->SubItems()[siFrameSize], QStringLiteral("1920*1080"));
            Window->DURUR.SetProgressInterval(100);
            Window->btnStartClick();
            EXPECT_TRUE(WaitUntil([this] { return FirstRowMidway(); }));
            const std::map<pid_t, double> before = ThreadsRunSeconds();
            TRealTimeRun run = IdleAnswersWithin(
                0.1, "a lone task converts", [this] { return Window->DURUR.Working(); }, 1.0);
            // The threads that did the conversion's work meanwhile.
            for (const auto& [thread, seconds] : ThreadsRunSeconds()) {
                const auto was = before.find(thread);
                if (thread != gettid() && was != before.end() && seconds - was->second > 0.1) {
                    EXPECT_TRUE(RunsBelow(thread, windowNice)) << "thread " << thread;
                }
            }
            Window->bsSkinButton10Click();
            EXPECT_TRUE(WaitForStop());
            return run;
        });
    }
}

}  // namespace
