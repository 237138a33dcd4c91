// The records a task keeps and applies, and the task index its events carry.

#include "tests/engine/component/FakeTasks.h"

// AddTask writes the name it was given into a record whose FileName is empty. SetOutputFile leaves
// a non-empty FileName as it is, yet opens the name passed to it. The task keeps copies of both
// records as they stood at the call.
TEST(ComponentTaskRecords, EmptyFileNamesAreFilledAndCopiesStored)
{
    TFakeComponent component;
    TInputOptions in;
    ASSERT_EQ(component.AddTask("clip.avi", &in), 0);
    EXPECT_EQ(in.FileName, "clip.avi");

    TOutputOptions out;
    out.FileName = "named elsewhere.mp4";
    ASSERT_TRUE(component.SetOutputFile(0, "clip.mp4", &out));
    EXPECT_EQ(out.FileName, "named elsewhere.mp4");

    // Created.back() is the fake task made by the AddTask above, the only one here.
    TFakeTask& task = *component.Created.back();
    EXPECT_EQ(task.InputOptions(0)->FileName, "clip.avi");
    EXPECT_EQ(task.OutputOptions(0)->FileName, "named elsewhere.mp4");
    // The file given to SetOutputFile is the one opened.
    EXPECT_NE(std::find(task.Options.begin(), task.Options.end(), "open:clip.mp4"),
              task.Options.end());
    // Changing the caller's record later changes nothing in the task.
    out.VideoCodec = "h264";
    // The copy was taken before VideoCodec was set, so it still holds the empty default.
    EXPECT_EQ(task.OutputOptions(0)->VideoCodec, "");
}

TEST(ComponentTaskRecords, TextOverloadsTakeTheSpecialKeys)
{
    TFakeComponent component;
    // The timestart line sets TimeStart and is kept out of ExtOptions. The line left over is
    // stored followed by a newline.
    ASSERT_EQ(component.AddTask("clip.avi", std::string("timestart=5000000<CRLF>acodec=mp2")), 0);
    TFakeTask& task = *component.Created.back();
    EXPECT_EQ(task.InputOptions(0)->TimeStart, 5000000);
    EXPECT_EQ(task.InputOptions(0)->ExtOptions, "acodec=mp2\n");
    // On the input side the codec line chooses the decoder.
    EXPECT_EQ(task.Options, (std::vector<std::string>{"acodec=mp2", "ss:5000000"}));

    // A bare key such as Hook turns its flag on. JOIN matches whatever its case, and Join is
    // expected true even with the value no. TimeLength=x is not a number, so TimeLength stays
    // NOTIME. Only b=1 reaches ExtOptions.
    ASSERT_TRUE(
        component.SetOutputFile(0, "out.mp4", std::string("Hook\nJOIN=no\nTimeLength=x\nb=1")));
    const TOutputOptions& out = *task.OutputOptions(0);
    EXPECT_TRUE(out.CustomHook);
    EXPECT_TRUE(out.Join);
    EXPECT_EQ(out.TimeLength, NOTIME);
    EXPECT_EQ(out.ExtOptions, "b=1\n");
}

TEST(ComponentTaskRecords, EventsCarryTheTaskPositionAfterRemoval)
{
    TTerminateLog log;
    TFakeComponent component;
    std::mutex lock;  // guards progress
    std::vector<int> progress;
    // Each task reports progress once and then marks itself finished, so every task gives one
    // progress event and one termination.
    component.NextBody = [](TFakeTask& ATask) {
        ATask.Report(1);
        ATask.SetFinished(true);
    };
    // Events fire on the worker threads rather than the main one, which is why progress is pushed
    // under the lock.
    component.SetTriggerEventInMainThread(false);
    component.SetOnProgress([&](TCustomFFmpegVCL* Sender, PProgressInfo AInfo) {
        EXPECT_EQ(Sender, &component);
        std::lock_guard guard(lock);
        progress.push_back(AInfo->TaskIndex);
    });
    log.Attach(component);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(component.AddReadyTask(Format("t%d", i)), i);
    // Removing index 1 moves t2 down to index 1, so its events must carry 1, not the 2 it was
    // added at.
    component.RemoveTask(1);

    component.Start(0);

    EXPECT_EQ(progress, (std::vector<int>{0, 1}));  // 1: the former task 2
    // Both tasks log their positions 0 and 1, then a final entry with index -1 that belongs to no
    // task.
    EXPECT_EQ(log.Indexes(), (std::vector<int>{0, 1, -1}));
}
