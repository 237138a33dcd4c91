// Moving the selected row up or down: the two rows exchange every text, the
// moved row is selected with its choices restored, the slots stay; nothing
// moves at the ends, without a selection, or while a batch runs.

#include "tests/app/editing/EditWindow.h"

namespace {

class MoveRow : public TEditWindowTest {
protected:
    void SetUp() override
    {
        TEditWindowTest::SetUp();
        AddRow(Mp3Entry, "/in/a.avi");
        AddRow(FlacEntry, "/in/b.avi");
        AddRow(AviEntry, "/in/c.avi");
        for (int row = 0; row < RowCount(); ++row) {
            // A first restore rewrites some settings texts; after it they stay.
            Row(row)->SetSelected(true);
            // Choices of the row's own, away from the entry's defaults.
            for (int kind = 0; kind < OptionKindCount; ++kind) {
                TbsSkinComboBox* list = Window->OptionList(TOptionKind(kind));
                if (list->isEnabled() && list->Items().Count() > 1)
                    list->SetItemIndex((list->ItemIndex() + 1) % list->Items().Count());
            }
            Positions.push_back(Window->OptionPositions());
            // The shown texts that no restore writes differ from row to row.
            for (TSubItem item :
                 {siDuration, siFileSize, siProgress, siFPS, siCurrentTime, siCurrentSize})
                Row(row)->SubItems().Set(item, QStringLiteral("%1-%2").arg(row).arg(item));
        }
    }

    QList<QStringList> AllTexts() const
    {
        QList<QStringList> texts;
        for (int row = 0; row < RowCount(); ++row)
            texts << Texts(row);
        return texts;
    }

    std::vector<std::string> SlotNames() const
    {
        std::vector<std::string> names;
        for (int slot = 0; slot < RowCount(); ++slot)
            names.push_back(Window->OptionSlots.OO1(slot).FileName);
        return names;
    }

    // Selections the list reports, from now on.
    void CountSelections()
    {
        auto handler = Window->lvFiles->OnSelectItem;
        Window->lvFiles->OnSelectItem = [this, handler](QObject* sender, TListItem* item,
                                                        bool selected) {
            ++Selections;
            handler(sender, item, selected);
        };
    }

    std::vector<TOptionPositions> Positions;
    int Selections = 0;
};

struct MoveCase {
    const char* Name;
    TbsSkinButton* TForm1::*Button;
    int From;
    int To;
};

TEST_F(MoveRow, ExchangesEveryTextAndRestoresTheMovedRow)
{
    const MoveCase cases[] = {{"up", &TForm1::bsSkinButton3, 1, 0},
                              {"down", &TForm1::bsSkinButton4, 1, 2}};
    const TFormatPosition entries[] = {Mp3Entry, FlacEntry, AviEntry};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<QStringList> before = AllTexts();
        const std::vector<std::string> slotNames = SlotNames();
        // The lists show another row's choices when the move starts.
        Row(c.From == 0 ? 1 : 0)->SetSelected(true);
        SelectQuietly(c.From);
        Window->T_Movie_PLayer_FileName.clear();
        Window->bsSkinSlider1->SetValue(40);

        (Window.get()->*c.Button)->Click();

        QList<QStringList> expected = before;
        expected.swapItemsAt(c.From, c.To);
        EXPECT_EQ(AllTexts(), expected);
        EXPECT_EQ(SubItem(c.To, siTaskNumber), QString::number(c.From + 1));
        EXPECT_EQ(Window->lvFiles->ItemIndex(), c.To);
        EXPECT_EQ(Window->FormatPosition(), entries[c.From]);
        EXPECT_EQ(Window->OptionPositions(), Positions[c.From]);
        EXPECT_EQ(Window->T_Movie_PLayer_FileName, before[c.From][0]);
        EXPECT_EQ(Window->bsSkinSlider1->Value(), 0);
        EXPECT_EQ(SlotNames(), slotNames);

        // And back, through the other command's menu item.
        TMenuItem* back = c.To < c.From ? Window->N2221 : Window->N111;
        back->Click();
        EXPECT_EQ(AllTexts(), before);
        EXPECT_EQ(Window->lvFiles->ItemIndex(), c.From);
    }
}

TEST_F(MoveRow, NothingMovesAtTheEndsWithoutASelectionOrDuringABatch)
{
    struct Case {
        const char* Name;
        int Selected;  // -1: none
        void (TForm1::*Move)(QObject*);
        bool Batch;
    };
    const Case cases[] = {
        {"up from the first row", 0, &TForm1::bsSkinButton3Click, false},
        {"down from the last row", 2, &TForm1::bsSkinButton4Click, false},
        {"up without a selection", -1, &TForm1::bsSkinButton3Click, false},
        {"down without a selection", -1, &TForm1::bsSkinButton4Click, false},
        {"up during a batch", 1, &TForm1::bsSkinButton3Click, true},
        {"down during a batch", 1, &TForm1::bsSkinButton4Click, true},
    };
    const QList<QStringList> before = AllTexts();
    CountSelections();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Selected < 0)
            Window->lvFiles->SetSelected(nullptr);
        else
            Row(c.Selected)->SetSelected(true);
        if (c.Batch)
            BeginBatch();
        const int selections = Selections;

        (Window.get()->*c.Move)(nullptr);

        EXPECT_EQ(AllTexts(), before);
        EXPECT_EQ(RowCount(), 3);
        EXPECT_EQ(Window->lvFiles->ItemIndex(), c.Selected);
        EXPECT_EQ(Selections, selections);
        if (c.Batch)
            EndBatch();
    }
}

}  // namespace
