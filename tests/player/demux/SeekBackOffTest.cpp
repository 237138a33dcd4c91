// The seek's back-off: the places it tries, doubling its steps back from a
// reference, never below its floor, until a seek accepts or the steps run out.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "player/demux/SeekBackOff.h"

namespace {

TEST(SeekBackOff, PlacesTriedDoubleTheStepDownToTheFloorUntilOneIsAccepted)
{
    // One StepBack from reference, the seek accepting the places at or below
    // acceptsAtOrBelow.
    struct TCall {
        int64_t reference;
        int64_t acceptsAtOrBelow;
        std::vector<int64_t> tried;
        bool accepted;
    };
    struct TStart {
        int64_t firstStep;
        int maxSteps;
        int64_t floor, place;
    };
    struct TCase {
        TStart start;
        bool canStepBackBefore;
        std::vector<TCall> calls;
        int64_t placeAfter;
        bool canStepBackAfter;
    };
    constexpr int64_t None = INT64_MIN;  // the seek accepts no place
    const TCase cases[] = {
        // The first step accepted, the third.
        {{50, 8, 0, 1000}, true, {{1000, 1000, {950}, true}}, 950, true},
        {{50, 8, 0, 1000}, true, {{1000, 800, {950, 900, 800}, true}}, 800, true},
        // A step past the floor tries the floor, then gives up; accepted
        // there, no step is left; a first step past it.
        {{50, 8, 900, 1000}, true, {{1000, None, {950, 900}, false}}, 900, false},
        {{50, 8, 900, 1000}, true, {{1000, 900, {950, 900}, true}}, 900, false},
        {{50, 8, 980, 1000}, true, {{1000, 1000, {980}, true}}, 980, false},
        // The steps run out; none at all: nothing is tried, the place stays.
        {{50, 3, 0, 1000}, true, {{1000, None, {950, 900, 800}, false}}, 800, false},
        {{50, 0, 0, 1000}, false, {{1000, 1000, {}, false}}, 1000, false},
        // At the floor from the start: one step is still taken.
        {{50, 8, 0, 0}, false, {{0, None, {0}, false}}, 0, false},
        // Later calls go on doubling from their own reference, and share the
        // steps.
        {{50, 8, 0, 1000},
         true,
         {{1000, 1000, {950}, true}, {950, 950, {850}, true}, {900, 600, {700, 500}, true}},
         500,
         true},
        {{50, 3, 0, 1000},
         true,
         {{1000, 1000, {950}, true}, {950, None, {850, 750}, false}, {750, 750, {}, false}},
         750,
         false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        const TCase& c = cases[i];
        TSeekBackOff backOff(c.start.firstStep, c.start.maxSteps, c.start.floor, c.start.place);
        EXPECT_EQ(backOff.CanStepBack(), c.canStepBackBefore);
        for (const TCall& call : c.calls) {
            std::vector<int64_t> tried;
            const bool accepted = backOff.StepBack(call.reference, [&](int64_t place) {
                tried.push_back(place);
                return place <= call.acceptsAtOrBelow;
            });
            EXPECT_EQ(tried, call.tried);
            EXPECT_EQ(accepted, call.accepted);
        }
        EXPECT_EQ(backOff.Place(), c.placeAfter);
        EXPECT_EQ(backOff.CanStepBack(), c.canStepBackAfter);
    }
}

}  // namespace
