// Files whose sound or pictures are encrypted with a key the file does not
// hold are not played, whether their packets say it (CENC in MP4) or only
// their Matroska track's elements do; the clear sound of such a file plays
// where its pictures are not played.
#include <gtest/gtest.h>

#include <string>

#include "engine/common/ErrorCodes.h"
#include "player/FFPlay.h"
#include "tests/fixtures/Clips.h"
#include "tests/player/support/PlayerScreen.h"
#include "tests/player/support/PlayerTestSupport.h"

namespace {

TEST(PlayerEncryptedStreams, AFileWithAnEncryptedStreamIsRefusedWithItsReason)
{
    TPlayerScreen screen;
    for (const char* name : {"encrypted.mp4", "encrypted.webm"}) {
        SCOPED_TRACE(name);
        const std::string clip = ClipPath(name);
        TFFPlayer player;
        EXPECT_FALSE(player.Open(U16(clip), screen.Handle(), false));
        EXPECT_EQ(player.LastErrMsg(), AVErrorMessage(clip, AVERROR_ENCRYPTED_STREAM));
    }
    // The WebM's sound is clear.
    TFFPlayer player;
    player.SetDisableVideo(true);
    ASSERT_TRUE(player.Open(U16(ClipPath("encrypted.webm")), screen.Handle(), false))
        << player.LastErrMsg();
    EXPECT_TRUE(player.Stop(true));
}

}  // namespace
