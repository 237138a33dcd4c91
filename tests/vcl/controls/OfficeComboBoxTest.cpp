// Office combo box: every assignment of ItemIndex raises OnClick then
// OnChange, also for the same index; a user's pick does likewise.
#include <QTest>
#include <gtest/gtest.h>

#include "vcl/controls/OfficeComboBox.h"
#include "vcl/core/Form.h"

namespace {
// OnClick and OnChange each append their name and the ItemIndex at call time, so a single trace
// checks both order and index.
class OfficeComboBox : public ::testing::Test {
protected:
    OfficeComboBox()
    {
        form.Loaded();
        combo.OnClick = [this](QObject*) {
            trace.push_back("click " + QString::number(combo.ItemIndex()));
        };
        combo.OnChange = [this](QObject*) {
            trace.push_back("change " + QString::number(combo.ItemIndex()));
        };
    }
    // Fill clears the items first, so a later fill replaces them. Item i gets the title "Title
    // i(*.mpi)", the caption "Caption i" and image index i.
    void Fill(int count)
    {
        combo.Items().Clear();
        for (int i = 0; i < count; ++i) {
            TbsSkinOfficeItem* item = combo.Items().Add();
            item->SetTitle(QStringLiteral("Title %1(*.mp%1)").arg(i));
            item->SetCaption(QStringLiteral("Caption %1").arg(i));
            item->SetImageIndex(i);
        }
    }
    TForm form;
    TbsSkinOfficeComboBox combo{form.Client()};
    QStringList trace;
};

TEST_F(OfficeComboBox, EveryAssignmentRaisesClickThenChange)
{
    Fill(3);
    // The sequence repeats 0 and 2 to show that assigning the same index still raises click then
    // change. The trace is cleared at every step.
    for (const int index : {0, 0, 2, 2, 1}) {
        trace.clear();
        combo.SetItemIndex(index);
        EXPECT_EQ(trace, QStringList({QStringLiteral("click %1").arg(index),
                                      QStringLiteral("change %1").arg(index)}))
            << index;
        EXPECT_EQ(combo.currentIndex(), index);
    }
}

TEST_F(OfficeComboBox, ItemsKeepTitleCaptionAndImageIndex)
{
    Fill(2);
    ASSERT_EQ(combo.Items().Count(), 2);
    EXPECT_EQ(combo.Items()[1]->Title(), "Title 1(*.mp1)");
    EXPECT_EQ(combo.Items()[1]->Caption(), "Caption 1");
    EXPECT_EQ(combo.Items()[1]->ImageIndex(), 1);
    // After refilling, no item is current and neither handler has run.
    Fill(5);  // a refill replaces, never grows
    EXPECT_EQ(combo.Items().Count(), 5);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_TRUE(trace.isEmpty());  // filling raises nothing
}

TEST_F(OfficeComboBox, UserPickRaisesClickThenChange)
{
    Fill(3);
    combo.SetItemIndex(0);
    form.show();
    trace.clear();
    // With the form shown, Down moves the current item from 0 to 1 as a user pick, and that raises
    // "click 1" then "change 1".
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(trace, QStringList({"click 1", "change 1"}));
}

// On an empty list the assigned 0 is kept in ItemIndex while the combo's own currentIndex stays
// -1, and both events are still raised with 0.
TEST_F(OfficeComboBox, IndexOutsideTheItemsIsKeptAndRaised)
{
    combo.SetItemIndex(0);  // an empty list, as a fill of an unknown category leaves it
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(trace, QStringList({"click 0", "change 0"}));
}
}  // namespace
