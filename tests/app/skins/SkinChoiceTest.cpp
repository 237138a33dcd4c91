// The skin choice: "SetSkin" read and applied at start-up (unusable values
// repaired), the skin dialog writing the index in every case, and the
// chosen skin drawn by every form.
#include <QApplication>
#include <optional>

#include "app/options_dialog/OptionsDialog.h"
#include "app/skins/SkinChoice.h"
#include "engine/component/FFmpegVCL.h"
#include "tests/app/support/SettingsFolder.h"
#include "vcl/core/Form.h"
#include "vcl/services/ScriptedDialogs.h"

namespace {
using SkinChoice = TSettingsFolder;

TEST_F(SkinChoice, StartUpAppliesTheStoredSkinAndRepairsUnusableValues)
{
    const struct {
        std::optional<QByteArray> Stored;  // nullopt: no settings file at all
        int Applied;
        QString FileAfter;
    } cases[] = {
        {"4", 4, "4"},
        {"6", 6, "6"},
        {"0", 0, "0"},
        {"abc", 0, "0"},
        {"7", 0, "0"},
        {"-1", 0, "0"},
        {"Error", 0, "0"},
        {"", 0, "0"},
        // Without a file "0" is written and the skin stays as it was.
        {std::nullopt, 1, "0"},
    };
    for (const auto& c : cases) {
        const std::string name = c.Stored.value_or("<no file>").toStdString();
        QFile::remove(IniPath());
        if (c.Stored)
            Put("[Skin]\nSetSkin=" + *c.Stored + "\n");
        TbsSkinData skin;
        ReadSkinSetting(settings, skin);
        EXPECT_EQ(skin.SkinIndex(), c.Applied) << name;
        EXPECT_EQ(qApp->styleSheet(), SkinStyleSheet(c.Applied)) << name;
        EXPECT_EQ(Stored(SettingKeys::SetSkin), c.FileAfter) << name;
    }
}

TEST_F(SkinChoice, AChosenSkinIsWrittenAndTheNextStartAppliesIt)
{
    TScriptedDialogs dialogs;
    TbsSkinData skin;
    ReadSkinSetting(settings, skin);
    ASSERT_EQ(skin.SkinIndex(), 1);

    dialogs.AnswerSelectSkin(4);
    ChooseSkin(nullptr, settings, skin);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Title, "选择皮肤");
    EXPECT_EQ(dialogs.Calls[0].Current, 1);
    EXPECT_EQ(skin.SkinIndex(), 4);
    EXPECT_EQ(Stored(SettingKeys::SetSkin), "4");

    TbsSkinData restarted;
    ASSERT_EQ(restarted.SkinIndex(), 1);
    ReadSkinSetting(settings, restarted);
    EXPECT_EQ(restarted.SkinIndex(), 4);
    EXPECT_EQ(SkinNames()[restarted.SkinIndex()], "金星战甲");

    // Cancel keeps the skin and writes its index again over a hand edit.
    Put("[Skin]\nSetSkin=2\n");
    dialogs.AnswerSelectSkin(std::nullopt);
    ChooseSkin(nullptr, settings, restarted);
    EXPECT_EQ(dialogs.Calls.back().Current, 4);
    EXPECT_EQ(restarted.SkinIndex(), 4);
    EXPECT_EQ(Stored(SettingKeys::SetSkin), "4");
}

TEST_F(SkinChoice, TheOptionsDialogFollowsTheChosenSkin)
{
    TFFmpegVCL DURUR;
    TForm5 dialog(DURUR, settings);
    dialog.Loaded();
    TForm mainWindow;
    mainWindow.SetClientSize(200, 100);
    TbsSkinData skin;
    TScriptedDialogs dialogs;
    // The background of a form's client area, bottom left.
    const auto background = [](QWidget& form) {
        const QImage image = form.grab().toImage();
        return image.pixelColor(4, image.height() - 4);
    };
    QColor previous;
    for (const int index : {4, 6}) {
        dialogs.AnswerSelectSkin(index);
        ChooseSkin(&mainWindow, settings, skin);
        const QColor colour = background(dialog);
        EXPECT_EQ(colour, background(mainWindow)) << index;
        EXPECT_NE(colour, previous) << index;
        previous = colour;
    }
}
}  // namespace
