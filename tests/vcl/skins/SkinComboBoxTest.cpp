// Skin combo box: the shown text is its own. Clearing the items keeps it,
// adding selects nothing, and OnChange follows only a change of that text.
#include <QTest>
#include <gtest/gtest.h>

#include "vcl/core/Form.h"
#include "vcl/skins/SkinComboBox.h"

namespace {
// The fixture calls form.Loaded() before any step, because a form that is still being built raises
// no events, as the last test shows.
class SkinComboBox : public ::testing::Test {
protected:
    SkinComboBox()
    {
        form.Loaded();
        // The handler reads Text() when it runs, so the trace shows the text at the moment the
        // change is raised.
        combo.OnChange = [this](QObject*) { trace << "change " + combo.Text(); };
        combo.OnClick = [this](QObject*) { trace << "click"; };
    }
    void Fill(const QStringList& items)
    {
        combo.Items().Clear();
        for (const QString& item : items)
            combo.Items().Add(item);
    }
    TForm form;
    // Declared after form, so the form exists when the combo is built on its client area.
    TbsSkinComboBox combo{form.Client()};
    QStringList trace;
};

TEST_F(SkinComboBox, ChangeOnlyWhenTheShownTextChanges)
{
    const QStringList videoRates{"128 kbps", "288 kbps", "816 kbps"};
    const QStringList otherRates{"128 kbps", "816 kbps", "1200 kbps"};
    // The steps run in order on the same combo, and each expectation depends on the text left by
    // the step before.
    const struct {
        QStringList Items;  // refilled before the assignment
        int Index;
        QStringList Expected;
        QString Shown;
    } steps[] = {
        {videoRates, 2, {"change 816 kbps", "click"}, "816 kbps"},
        {videoRates, 2, {"click"}, "816 kbps"},  // the same text again
        {otherRates, 1, {"click"}, "816 kbps"},  // same text at another position
        {otherRates, 2, {"change 1200 kbps", "click"}, "1200 kbps"},
        {otherRates, -1, {"change ", "click"}, ""},
    };
    for (const auto& step : steps) {
        Fill(step.Items);
        // Cleared after Fill, so only the events raised by SetItemIndex are compared.
        trace.clear();
        combo.SetItemIndex(step.Index);
        EXPECT_EQ(trace, step.Expected) << step.Index;
        EXPECT_EQ(combo.Text(), step.Shown);
        EXPECT_EQ(combo.ItemIndex(), step.Index);
    }
}

TEST_F(SkinComboBox, ClearKeepsTheShownTextAndAddSelectsNothing)
{
    Fill({"保持原分辨率", "320*240"});
    combo.SetItemIndex(1);
    trace.clear();
    // With the index gone the text stays and the index is -1; adding an item afterwards selects
    // nothing, and no event is raised.
    combo.Items().Clear();
    EXPECT_EQ(combo.Text(), "320*240");
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.Items().Add("该格式无视频");
    EXPECT_EQ(combo.Text(), "320*240");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Items().Count(), 1);
    EXPECT_EQ(combo.Items()[0], "该格式无视频");
    EXPECT_TRUE(trace.isEmpty());
}

TEST_F(SkinComboBox, UserPickShowsTheItemAndRaisesChange)
{
    Fill({"11025", "16000", "22050"});
    combo.SetItemIndex(0);
    form.show();
    trace.clear();
    // From item 0, the Down key moves to item 1, and the change is raised before the click, as
    // from code.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(trace, QStringList({"change 16000", "click"}));
    EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST_F(SkinComboBox, NothingIsRaisedWhileTheFormIsBuilt)
{
    TForm building;
    TbsSkinComboBox list(building.Client());
    list.Items().Add("1");
    int events = 0;
    list.OnChange = [&](QObject*) { ++events; };
    // The form was never loaded, so the text changes but OnChange is not called.
    list.SetItemIndex(0);
    EXPECT_EQ(list.Text(), "1");
    EXPECT_EQ(events, 0);
}
}  // namespace
