// OK applies the chosen entry over the current working parameters (nothing is
// reset), then the six lists' choices, then closes; an error while the lists
// are read leaves the form open. Cancel only closes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/settings_form/HiddenFormFixture.h"
#include "vcl/services/ScriptedDialogs.h"

namespace {

class HiddenFormOk : public HiddenForm {
protected:
    HiddenFormOk()
    {
        MainWindow.Params = MarkedParameters();
        MainWindow.Folder = Out.path();
        Form.show();
    }
    void Touch(const QString& name)
    {
        QFile(QDir(Out.path()).filePath(name)).open(QIODevice::WriteOnly);
    }
    std::string OutPath(const char* name) const
    {
        return QDir(Out.path()).filePath(name).toStdString();
    }

    QTemporaryDir Out;
    TScriptedDialogs Dialogs;
};

TEST_F(HiddenFormOk, AppliesTheRowOverEarlierValuesThenTheListChoices)
{
    Choose(Form, 0, 14);  // key 114 assigns only the codec, the frame size and common texts
    Form.bsSkinComboBox1->SetItemIndex(11);  // "640*480" over the row's "320*240"
    const TWorkingParameters before = MainWindow.Params;

    Form.bsSkinButton2->click();

    TWorkingParameters expected = before;
    expected.All_Trant_Number = 114;
    expected.Video_DisableVideo = false;
    expected.Video_OutPutFileName = OutPath("clip.rm");
    expected.Video_VideoCodec = "rv20";
    expected.Video_FileFormat = "";
    expected.Video_NormType = "";
    expected.Video_TargetType = "";
    expected.Video_CopyTimestamp = "";
    // The six lists.
    expected.Video_FrameSize = "640*480";
    expected.Video_FrameRate = "25.00";
    expected.Video_VideoBitrate = 528000;
    expected.Video_AudioSampleRate = "44100";
    expected.Video_AudioBitrate = 128000;
    expected.Video_FrameAspectRatio = "";
    EXPECT_EQ(MainWindow.Params, expected);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Dialogs.Messages().empty());
}

TEST_F(HiddenFormOk, OutputNameFollowsTheFolderAndTheOverwriteRadioAtTheMomentOfUse)
{
    Touch("clip.mp4");
    Touch("clip_1.mp4");
    const struct {
        bool Overwrite;
        const char* Name;
    } cases[] = {{false, "clip_2.mp4"}, {true, "clip.mp4"}};
    Choose(Form, 0, 1);  // key 101, ".mp4"
    for (const auto& c : cases) {
        MainWindow.Overwrite = c.Overwrite;
        Form.show();
        Form.bsSkinButton2->click();
        EXPECT_EQ(MainWindow.Params.Video_OutPutFileName, OutPath(c.Name)) << c.Overwrite;
    }
}

TEST_F(HiddenFormOk, AnErrorWhileReadingTheListsLeavesTheFormOpen)
{
    Choose(Form, 0, 0);                      // key 100
    Form.bsSkinComboBox1->SetItemIndex(4);   // "320*240"
    Form.bsSkinComboBox10->SetItemIndex(5);  // "48000", read after the failing list
    Form.bsSkinComboBox2->SetItemIndex(-1);  // no video bit rate text

    Form.bsSkinButton2->click();

    EXPECT_TRUE(Form.isVisible());
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Text, "'' is not a valid integer value");
    // The row was applied and the lists before the failing one were read.
    const TWorkingParameters& params = MainWindow.Params;
    EXPECT_EQ(params.Video_OutPutFileName, OutPath("clip.avi"));
    EXPECT_EQ(params.Video_FrameSize, "320*240");
    EXPECT_EQ(params.Video_FrameRate, "25.00");
    EXPECT_EQ(params.Video_VideoBitrate, 816000);
    EXPECT_EQ(params.Video_AudioSampleRate, "44100");
}

TEST_F(HiddenFormOk, CancelOnlyCloses)
{
    const TWorkingParameters before = MainWindow.Params;
    Form.bsSkinButton3->click();
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(MainWindow.Params, before);
}

TEST_F(HiddenFormOk, Button6ResetsAllButTheInputAndTheKey)
{
    Form.Button6->Click();
    TWorkingParameters expected;
    expected.All_Trant_Number = 7;
    expected.Video_AddFileName = "/in/clip.avi";
    EXPECT_EQ(MainWindow.Params, expected);
}

}  // namespace
