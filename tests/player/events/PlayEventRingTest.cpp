// The event ring: a run of one kind collapses into its newest entry, a full
// ring drops its oldest, and the pending signal follows the contents.
#include <gtest/gtest.h>

#include <vector>

#include "player/events/PlayEvents.h"

namespace {

struct RingCase {
    const char* name;
    std::vector<TPlayEventItem> pushed;
    std::vector<TPlayEventItem> pending;  // in the order the event thread takes them
};

std::vector<TPlayEventItem> Alternating(int count)
{
    std::vector<TPlayEventItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back({i % 2 == 0 ? PlayEventPosition : PlayEventState, i});
    return items;
}

TEST(PlayEventRing, PushesCollapseAndOverflowAsTheRingSays)
{
    const std::vector<TPlayEventItem> twelve = Alternating(12);
    const std::vector<TPlayEventItem> lastNine(twelve.begin() + 3, twelve.end());
    const RingCase cases[] = {
        {"five positions leave the fifth",
         {{1, 10}, {1, 20}, {1, 30}, {1, 40}, {1, 50}},
         {{1, 50}}},
        {"pause then resume leaves resume", {{2, 1}, {2, 2}}, {{2, 2}}},
        {"only the newest entry is compared", {{1, 5}, {2, 0}, {1, 6}}, {{1, 5}, {2, 0}, {1, 6}}},
        {"twelve alternating leave the last nine", twelve, lastNine},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPlayEventRing ring;
        for (const TPlayEventItem& item : c.pushed)
            ring.Push(item);
        std::vector<TPlayEventItem> taken;
        for (TPlayEventItem item = ring.Pop(); item.Kind != PlayEventNone; item = ring.Pop())
            taken.push_back(item);
        ASSERT_EQ(taken.size(), c.pending.size());
        for (size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i].Kind, c.pending[i].Kind) << i;
            EXPECT_EQ(taken[i].Value, c.pending[i].Value) << i;
        }
    }
}

TEST(PlayEventRing, PendingSignalIsSetByPushAndResetByTheLastTake)
{
    TPlayEventRing ring;
    EXPECT_EQ(ring.Pop().Kind, PlayEventNone);
    ring.Push({PlayEventState, 4});
    ring.WaitPending();  // returns at once while an entry is pending
    EXPECT_EQ(ring.Pop().Kind, PlayEventState);
    EXPECT_FALSE(ring.HasPending());
    // Entries outlive a wrap of the indexes.
    for (int round = 0; round < 25; ++round) {
        ring.Push({PlayEventPosition, round});
        ring.Push({PlayEventState, round});
        EXPECT_EQ(ring.Pop().Value, round);
        EXPECT_EQ(ring.Pop().Value, round);
        EXPECT_FALSE(ring.HasPending());
    }
}

}  // namespace
