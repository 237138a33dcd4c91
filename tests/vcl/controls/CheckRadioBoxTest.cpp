// Check and radio boxes: setting Checked runs OnClick; radios exclude each
// other within their group box only; user clicks toggle or check.
#include <QTest>
#include <gtest/gtest.h>

#include "vcl/controls/CheckRadioBox.h"
#include "vcl/core/Form.h"

namespace {
// The fixture builds three radios captioned "0" to "2" in groupA and one radio in groupB. Each of
// groupA's radios appends its caption to clicks when its OnClick runs, so the trace shows exactly
// which handlers ran.
class CheckRadioBox : public ::testing::Test {
protected:
    CheckRadioBox()
    {
        form.Loaded();
        for (int i = 0; i < 3; ++i)
            radiosA.push_back(new TbsSkinCheckRadioBox(&groupA, QString::number(i), true));
        radiosB.push_back(new TbsSkinCheckRadioBox(&groupB, "b0", true));
        for (auto* radio : radiosA)
            radio->OnClick = [this, radio](QObject*) { clicks << radio->Caption(); };
        groupA.setGeometry(0, 0, 200, 100);
        for (int i = 0; i < 3; ++i)
            radiosA[i]->setGeometry(5, 5 + 25 * i, 150, 20);
        form.show();
    }
    TForm form;
    // Members are built in declaration order, so form exists before the group boxes that take
    // form.Client() as their parent.
    TbsSkinGroupBox groupA{form.Client(), "转换工作完成后"};
    TbsSkinGroupBox groupB{form.Client(), "如果输出文件存在时"};
    std::vector<TbsSkinCheckRadioBox*> radiosA;
    std::vector<TbsSkinCheckRadioBox*> radiosB;
    QStringList clicks;
};

TEST_F(CheckRadioBox, RadiosExcludeEachOtherWithinTheirGroupBox)
{
    // groupB's radio is checked first, so each step can show that checking in groupA leaves it
    // alone.
    radiosB[0]->SetChecked(true);
    const struct {
        int Check;
        std::vector<bool> Expected;
    } steps[] = {{0, {true, false, false}}, {2, {false, false, true}}, {2, {false, false, true}}};
    for (const auto& step : steps) {
        clicks.clear();
        radiosA[step.Check]->SetChecked(true);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(radiosA[i]->Checked(), step.Expected[i]) << step.Check << i;
        EXPECT_TRUE(radiosB[0]->Checked());
        // Only the radio that was set runs its handler, also when already checked.
        EXPECT_EQ(clicks, QStringList{QString::number(step.Check)});
    }
}

TEST_F(CheckRadioBox, SettingCheckedRunsOnClickEveryTime)
{
    TbsSkinCheckRadioBox box(form.Client(), "转换时进行实时视频预览");
    std::vector<bool> seen;
    box.OnClick = [&](QObject*) { seen.push_back(box.Checked()); };
    // Setting true twice in a row still calls OnClick. Checked() read inside the handler already
    // holds the new state.
    for (const bool state : {false, true, true, false})
        box.SetChecked(state);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false}));
}

TEST_F(CheckRadioBox, UserClicksToggleCheckBoxesAndCheckRadios)
{
    TbsSkinCheckRadioBox box(form.Client(), "box");
    box.setGeometry(0, 120, 100, 20);
    box.show();
    int boxClicks = 0;
    box.OnClick = [&](QObject*) { ++boxClicks; };
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.Checked());
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(boxClicks, 2);

    radiosA[0]->SetChecked(true);
    clicks.clear();
    QTest::mouseClick(radiosA[1], Qt::LeftButton);
    // The second click on the already checked radio keeps it checked but still raises OnClick,
    // hence "1" twice.
    QTest::mouseClick(radiosA[1], Qt::LeftButton);  // a radio is not unchecked
    EXPECT_FALSE(radiosA[0]->Checked());
    EXPECT_TRUE(radiosA[1]->Checked());
    EXPECT_EQ(clicks, QStringList({"1", "1"}));
}
}  // namespace
