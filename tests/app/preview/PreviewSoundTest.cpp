// Mute is the player's setting, not the file's: it survives opening another
// file, and the sound written while muted is silence. The volume track bar
// sets the player's volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/app/support/PreviewWindow.h"

namespace {

using PreviewSound = PreviewTest;

std::vector<char> ReadBytes(const std::string& APath)
{
    // A missing or unreadable file gives an empty vector, which the tests reject before judging
    // silence.
    std::ifstream in(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays the opened file for about half a second, then stops it.
void PlayAWhile(TPreviewPanelWindow& w)
{
    TForm1& form = w.Form();
    ASSERT_TRUE(w.WaitFirstPicture()) << form.mmoLog->Text().toStdString();
    form.bsSkinButton13->Click();
    // For a clip whose slider runs to 241 over about two seconds, 60 is about a quarter of it,
    // roughly half a second.
    ASSERT_TRUE(WaitFor([&] { return form.bsSkinSlider1->Value() >= 60; }))
        << form.bsSkinSlider1->Value() << " " << form.FFPlayer.CurrentPTS() << "\n"
        << form.mmoLog->Text().toStdString();
    // Stopped before the caller reads the sound file.
    form.FFPlayer.Stop(true);
}

bool Silent(const std::vector<char>& ASound)
{
    // An empty vector also counts as silent, so callers check for emptiness first.
    return std::all_of(ASound.begin(), ASound.end(), [](char byte) { return byte == 0; });
}

TEST_F(PreviewSound, MuteSurvivesOpeningAnotherFile)
{
    // Each phase points SDL's disk audio at its own file, so the loud and muted outputs are read
    // apart.
    const std::string loud = SoundFile("loud.raw");
    w.Preview("mpeg4_mp2.avi");
    PlayAWhile(w);
    const std::vector<char> heard = ReadBytes(loud);
    ASSERT_FALSE(heard.empty());
    EXPECT_FALSE(Silent(heard));

    form.bsSkinButton16->Click();
    EXPECT_TRUE(form.FFPlayer.Mute());
    EXPECT_TRUE(form.bsSkinButton20->isVisibleTo(&form));
    EXPECT_FALSE(form.bsSkinButton16->isVisibleTo(&form));

    const std::string muted = SoundFile("muted.raw");
    w.Preview("h264_aac.mp4");
    // The mute is already set right after the new file opens, before any playback.
    EXPECT_TRUE(form.FFPlayer.Mute());
    PlayAWhile(w);
    const std::vector<char> silence = ReadBytes(muted);
    ASSERT_FALSE(silence.empty());
    EXPECT_TRUE(Silent(silence));

    form.bsSkinButton20->Click();
    EXPECT_FALSE(form.FFPlayer.Mute());
    EXPECT_TRUE(form.bsSkinButton16->isVisibleTo(&form));
    EXPECT_FALSE(form.bsSkinButton20->isVisibleTo(&form));
}

TEST_F(PreviewSound, TheTrackBarSetsTheVolume)
{
    // The player starts at volume 128.
    EXPECT_EQ(form.FFPlayer.AudioVolume(), 128);
    // The positions map one to one onto the volume, 0 included, and the last one returns to the
    // starting value.
    for (int position : {40, 0, 128}) {
        form.TrackBar2->SetPosition(position);
        EXPECT_EQ(form.FFPlayer.AudioVolume(), position);
    }
}

}  // namespace
