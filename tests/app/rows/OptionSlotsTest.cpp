// The 501 option slots: taking, removing, reuse and the limit.

#include "app/rows/OptionSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The records of file n, told apart by their names.
TInputOptions Input(int n)
{
    TInputOptions in;
    in.FileName = "/in/" + std::to_string(n) + ".avi";
    return in;
}

TOutputOptions Output(int n)
{
    TOutputOptions out;
    out.FileName = "/out/" + std::to_string(n) + ".mp3";
    return out;
}

// The store with its list's row count, as the window keeps them.
struct Store {
    TOptionSlots Slots;
    int Rows = 0;
    int Adds = 0;

    int Add()
    {
        ++Adds;
        const int slot = Slots.Take(Rows, Input(Adds), Output(Adds));
        if (slot >= 0)
            ++Rows;
        return slot;
    }

    void Remove(int row)
    {
        Slots.MarkDeleted(row);
        --Rows;
    }
};

}  // namespace

TEST(OptionSlots, MarkerTexts)
{
    EXPECT_EQ(SlotMarkerText(TSlotMarker::Kong), "kong");
    EXPECT_EQ(SlotMarkerText(TSlotMarker::Full), "Full");
    EXPECT_EQ(SlotMarkerText(TSlotMarker::Deleted), "DELETED");
}

TEST(OptionSlots, AnAddTakesTheLowestFreeSlotEvenAfterARemoval)
{
    auto s = std::make_unique<Store>();
    EXPECT_EQ(s->Add(), 0);
    EXPECT_EQ(s->Add(), 1);
    EXPECT_EQ(s->Add(), 2);
    EXPECT_EQ(s->Slots.IO1(2).FileName, "/in/3.avi");
    EXPECT_EQ(s->Slots.OO1(2).FileName, "/out/3.mp3");

    s->Remove(1);
    EXPECT_EQ(s->Slots.Marker(1), TSlotMarker::Deleted);
    EXPECT_EQ(s->Add(), 3);  // free slots first; "DELETED" is not reused yet
    EXPECT_EQ(s->Slots.Marker(3), TSlotMarker::Full);
    EXPECT_EQ(s->Slots.Marker(4), TSlotMarker::Kong);
}

TEST(OptionSlots, FreeAllKeepsTheRecords)
{
    auto s = std::make_unique<Store>();
    s->Add();
    s->Add();
    s->Remove(0);
    s->Slots.FreeAll();
    for (int i = 0; i < SlotCount; ++i)
        ASSERT_EQ(s->Slots.Marker(i), TSlotMarker::Kong) << i;
    EXPECT_EQ(s->Slots.IO1(1).FileName, "/in/2.avi");
    s->Rows = 0;
    EXPECT_EQ(s->Add(), 0);
}

TEST(OptionSlots, TheList501RowsLongIsFull)
{
    auto s = std::make_unique<Store>();
    for (int i = 0; i < SlotCount; ++i)
        ASSERT_EQ(s->Add(), i);
    EXPECT_TRUE(TOptionSlots::ListFull(s->Rows));
    EXPECT_FALSE(TOptionSlots::ListFull(SlotCount - 1));

    const std::string before = s->Slots.OO1(0).FileName;
    EXPECT_EQ(s->Add(), -1);
    EXPECT_EQ(s->Rows, SlotCount);
    EXPECT_EQ(s->Slots.OO1(0).FileName, before);
}

TEST(OptionSlots, WithoutFreeSlotsTheLowestDeletedOneIsReused)
{
    auto s = std::make_unique<Store>();
    for (int i = 0; i < SlotCount; ++i)
        s->Add();
    s->Remove(300);
    s->Remove(7);
    EXPECT_EQ(s->Add(), 7);
    EXPECT_EQ(s->Slots.IO1(7).FileName, "/in/502.avi");
    EXPECT_EQ(s->Add(), 300);
    EXPECT_EQ(s->Add(), -1);
}

TEST(OptionSlots, RemovalsOfRowZeroNeverRefuseAListBelow501Rows)
{
    // The delete button removes row 0 again and again, so one slot gets all
    // the "DELETED" marks while the files' own slots stay "Full".
    auto s = std::make_unique<Store>();
    for (int round = 0; round < 3; ++round) {
        while (s->Rows < 400)
            ASSERT_GE(s->Add(), 0) << "round " << round << ", rows " << s->Rows;
        while (s->Rows > 0)
            s->Remove(0);
    }
    while (s->Rows < SlotCount) {
        const int slot = s->Add();
        ASSERT_GE(slot, 0) << "rows " << s->Rows;
    }
    EXPECT_EQ(s->Add(), -1);
}
