// A file the preview cannot play leaves the panel black and the window
// usable, with the reason in the log.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/support/PreviewWindow.h"

namespace {

struct TUnplayable {
    const char* Name;
    const char* Clip;
    // SDL's disk driver writes here; a missing folder means no sound device.
    const char* SoundFile;
    const char* Reason;  // part of a log line
};

const TUnplayable Unplayables[] = {
    {"text", "text.avi", nullptr, "text.avi"},
    {"empty", "empty.avi", nullptr, "empty.avi"},
    {"missing", "no such file.avi", nullptr, "no such file.avi"},
    {"audio only without a sound device", "pcm16_stereo.wav", "/nonexistent/sound.raw",
     "SDL_OpenAudio() failed"},
};

class PreviewUnplayable : public PreviewTest, public ::testing::WithParamInterface<TUnplayable> {};

TEST_P(PreviewUnplayable, LeavesThePanelBlackAndTheWindowUsable)
{
    const TUnplayable& c = GetParam();
    if (c.SoundFile)
        setenv("SDL_DISKAUDIOFILE", c.SoundFile, 1);
    w.Preview(c.Clip);
    ASSERT_TRUE(w.WaitForPlayer());
    EXPECT_FALSE(form.Panel6->SdlActive());
    const QString reason = QString::fromStdString(form.FFPlayer.LastErrMsg());
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(w.Logged(reason)) << form.mmoLog->Text().toStdString();
    EXPECT_TRUE(WaitFor([&] { return w.LoggedPart(QString::fromUtf8(c.Reason)); }))
        << form.mmoLog->Text().toStdString();
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = w.PanelShot();
        return !shot.isNull() && shot.pixelColor(shot.width() / 2, shot.height() / 2) == Qt::black;
    }));

    // The next file plays.
    SoundFile("sound.raw");
    OpenPaused();
    EXPECT_TRUE(form.Panel6->SdlActive());
}

INSTANTIATE_TEST_SUITE_P(Files, PreviewUnplayable, ::testing::ValuesIn(Unplayables),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

}  // namespace
