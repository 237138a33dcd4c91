// The post hooks: the preview interval, the bitmap event before the window,
// a closed window, a failed conversion and switching the window off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/hooks/FrameHookPostHooks.h"
#include "tests/engine/hooks/TestPicture.h"

namespace {

// Records what it is asked to paint; closed, it refuses.
struct TFakeWindow : TPreviewWindow {
    bool PaintFrame(const TBitmap& bitmap, int frameNumber, int64_t pts) override
    {
        Frames.push_back(frameNumber);
        Width = bitmap.Width();
        return !Closed;
    }
    std::vector<int> Frames;
    int Width = 0;
    bool Closed = false;
};

class PostHooks : public TConverterLibraries {
protected:
    void SetUp() override
    {
        TConverterLibraries::SetUp();
        SetPreviewWindowFactory([this] {
            auto window = std::make_shared<TFakeWindow>();
            windows.push_back(window);
            return window;
        });
        stage.Clock = [this] { return now; };
        picture.Fill(80);
    }
    void TearDown() override { SetPreviewWindowFactory(nullptr); }

    // Pictures encoded every 40 ms from the clock's present time.
    void Encode(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++frameNumber;
            stage.RunPostHooks(picture.Picture, picture.Format, 16, 16, frameNumber * 40000,
                               frameNumber);
            now += 40000;
        }
    }
    TFakeWindow& Window(size_t i) { return *windows.at(i).lock(); }

    TPostHookStage stage{this};
    TTestPicture picture{AV_PIX_FMT_YUV420P, 16, 16};
    std::vector<std::weak_ptr<TFakeWindow>> windows;
    int64_t now = 5000000;
    int frameNumber = 0;
};

}  // namespace

TEST_F(PostHooks, TheWindowShowsTheFirstPictureAtOnceThenOnlyAfterMoreThanTheInterval)
{
    stage.SetPostHooksLocked(PostHookPreview);
    Encode(10);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Window(0).Frames, (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(Window(0).Width, 16);

    // Exactly 100 ms after the last showing is not yet due.
    stage.PreviewInterval = 120000;
    Encode(4);
    EXPECT_EQ(Window(0).Frames, (std::vector<int>{1, 4, 7, 10, 14}));
}

TEST_F(PostHooks, TheBitmapEventTakesPrecedenceOverTheWindow)
{
    std::vector<int> delivered;
    stage.OnPreviewBitmap = [&](TBitmap* bitmap, int frame, int64_t pts) {
        EXPECT_EQ(pts, frame * 40000);
        EXPECT_EQ(bitmap->Height(), 16);
        delivered.push_back(frame);
    };
    stage.SetPostHooksLocked(PostHookPreview | PostHookBitmap);
    Encode(5);
    EXPECT_EQ(delivered, (std::vector<int>{1, 4}));
    EXPECT_TRUE(windows.empty());

    // Without a handler the bitmap bit shows nothing and the window takes over.
    stage.OnPreviewBitmap = nullptr;
    Encode(2);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Window(0).Frames, (std::vector<int>{7}));
}

TEST_F(PostHooks, AClosedWindowIsFreedAndTheNextSwitchOnOpensANewOne)
{
    stage.SetPostHooksLocked(PostHookPreview);
    Encode(1);
    ASSERT_EQ(windows.size(), 1u);
    Window(0).Closed = true;
    Encode(3);  // frame 4 is due and finds the window closed
    EXPECT_TRUE(windows[0].expired());
    EXPECT_EQ(stage.PostHooks(), 0);
    Encode(3);
    EXPECT_EQ(windows.size(), 1u);

    stage.SetPostHooksLocked(PostHookPreview);
    Encode(1);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(Window(1).Frames, (std::vector<int>{8}));
}

TEST_F(PostHooks, SwitchingTheWindowOffFreesIt)
{
    stage.SetPostHooksLocked(PostHookPreview | PostHookBitmap);
    Encode(1);
    ASSERT_EQ(windows.size(), 1u);
    stage.SetPostHooksLocked(PostHookPreview | PostHookBitmap);  // the same set: nothing
    EXPECT_FALSE(windows[0].expired());
    stage.SetPostHooksLocked(PostHookBitmap);
    EXPECT_TRUE(windows[0].expired());
    Encode(5);
    EXPECT_EQ(windows.size(), 1u);

    stage.SetPostHooksLocked(PostHookPreview);
    Encode(1);
    stage.ResetPostHookContext();  // the end of a job frees it too
    EXPECT_TRUE(windows.at(1).expired());
    EXPECT_EQ(stage.PostHooks(), PostHookPreview);
}

TEST_F(PostHooks, APictureThatCannotBeConvertedRemovesOnlyItsHook)
{
    struct TCase {
        TPostHooks Hooks;
        TPostHooks Left;
    };
    for (const TCase& c :
         {TCase{PostHookPreview, 0}, TCase{PostHookBitmap | PostHookPreview, PostHookPreview}}) {
        log.Clear();
        TPostHookStage failing(this);
        failing.OnPreviewBitmap = [](TBitmap*, int, int64_t) { ADD_FAILURE() << "delivered"; };
        failing.SetPostHooksLocked(c.Hooks);
        failing.RunPostHooks(picture.Picture, AV_PIX_FMT_NONE, 16, 16, 0, 1);
        EXPECT_EQ(failing.PostHooks(), c.Left);
        EXPECT_EQ(log.Texts(),
                  std::vector<std::string>{"Cannot initialize the toRGB conversion context"});
    }
    EXPECT_TRUE(windows.empty());
}
