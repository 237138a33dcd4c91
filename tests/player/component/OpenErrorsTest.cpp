// Open's failures: each gives its message in LastErrMsg and in the log, and
// leaves the player able to open the next file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Format.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"

namespace {

// One failing open per case: the file to open, how to choose the window from the live one, and how
// to build the expected message from the file and the window actually used.
struct OpenErrorCase {
    const char* name;
    std::string file;
    // The window to play into (the live one unless a case says otherwise).
    std::function<HWND(HWND live)> window;
    // The whole message, or its start when prefixOnly.
    std::function<std::string(const std::string& file, HWND window)> message;
    // Set only for the two window cases, where text follows the handle in the message, so only the
    // start up to the colon and space is compared.
    bool prefixOnly;
};

TEST(PlayerOpenErrors, EachFailureReportsItsMessageAndTheNextOpenWorks)
{
    TPlayerScreen screen;
    // Hands back the test screen's window unchanged, for cases whose failure lies in the file
    // alone.
    const auto live = [](HWND h) { return h; };
    // A clip that opens, used after every failure and as the file in the window cases, so that
    // there only the window can fail.
    const std::string good = ClipPath("mpeg4_mp2.avi");
    const OpenErrorCase cases[] = {
        {"missing file", ClipPath("no such clip.avi"), live,
         [](const std::string& f, HWND) { return f + ": No such file or directory"; }, false},
        {"text file", ClipPath("text.avi"), live,
         [](const std::string& f, HWND) {
             return f + ": Invalid data found when processing input";
         },
         false},
        {"empty file", ClipPath("empty.avi"), live,
         [](const std::string& f, HWND) {
             return f + ": Invalid data found when processing input";
         },
         false},
        {"encrypted streams", ClipPath("encrypted.mp4"), live,
         [](const std::string& f, HWND) {
             return f + ": The stream is encrypted, and the file holds no key to decrypt it";
         },
         false},
        {"name longer than the record holds", "/" + std::string(1024, 'a'), live,
         [](const std::string&, HWND) { return "The file name is longer than 1024 characters."; },
         false},
        {"stale window", good, [](HWND) { return StaleWindowHandle(); },
         [](const std::string&, HWND w) {
             return Format("Could not initialize SDL with ScreenHandle(%u): ",
                           static_cast<unsigned>(w));
         },
         true},
        {"never a window", good, [](HWND) { return HWND{0x3FFFFFF}; },
         [](const std::string&, HWND w) {
             // The handle is formatted as an unsigned number, the same value that was passed to
             // Open.
             return Format("Could not initialize SDL with ScreenHandle(%u): ",
                           static_cast<unsigned>(w));
         },
         true},
    };

    // One player serves every case, so each failure starts from what the previous good open and
    // stop left behind.
    TFFPlayer player;
    for (const OpenErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drains earlier errors so that the log read after this open holds only what it produced.
        TakeLoggedErrors();
        const HWND window = c.window(screen.Handle());
        EXPECT_FALSE(player.Open(U16(c.file), window, false));
        const std::string expected = c.message(c.file, window);
        const std::string got = player.LastErrMsg();
        if (c.prefixOnly)
            EXPECT_EQ(got.substr(0, expected.size()), expected) << got;
        else
            EXPECT_EQ(got, expected);
        const auto logged = TakeLoggedErrors();
        ASSERT_FALSE(logged.empty());
        // The last logged error must be the very text LastErrMsg gives.
        EXPECT_EQ(logged.back(), got);

        // Nothing of the failure is left behind.
        ASSERT_TRUE(player.Open(U16(good), screen.Handle(), false)) << player.LastErrMsg();
        // A waiting stop brings the player back to psStop before the next case fails on purpose.
        EXPECT_TRUE(player.Stop(true));
        EXPECT_EQ(player.PlayState(), psStop);
    }
}

}  // namespace
