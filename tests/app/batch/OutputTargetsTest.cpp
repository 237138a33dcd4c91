// Output files decided at Start: numbered against the disk and the earlier
// rows when renaming; refused when overwriting would make two rows write one
// file or a row overwrite an input.

#include "app/batch/OutputTargets.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Existence is answered from the given set alone, so each case fixes exactly which paths count as
// taken; the set is moved into the lambda so it outlives this call.
TFileExists OnDisk(std::set<std::string> files)
{
    return [files = std::move(files)](const std::string& path) { return files.count(path) > 0; };
}

}  // namespace

TEST(OutputTargets, RenamingNumbersAgainstTheDiskAndTheEarlierRows)
{
    // Each case gives the rows as input path and output name, the paths already on disk, and the
    // targets expected in row order under /out.
    const struct {
        const char* Case;
        std::vector<TRowFiles> Rows;
        std::set<std::string> Disk;
        std::vector<std::string> Targets;
    } cases[] = {
        {"free names stay",
         {{"/a/x.avi", "x.mp3"}, {"/a/y.avi", "y.mp3"}},
         {},
         {"/out/x.mp3", "/out/y.mp3"}},
        {"same name from two folders",
         {{"/a/clip.avi", "clip.mp3"}, {"/b/clip.avi", "clip.mp3"}},
         {},
         {"/out/clip.mp3", "/out/clip_1.mp3"}},
        {"the same file twice",
         {{"/a/clip.avi", "clip.mp3"}, {"/a/clip.avi", "clip.mp3"}, {"/a/clip.avi", "clip.mp3"}},
         {"/out/clip_1.mp3"},
         {"/out/clip.mp3", "/out/clip_2.mp3", "/out/clip_3.mp3"}},
        {"a file made since the add",
         {{"/a/clip.avi", "clip.mp3"}},
         {"/out/clip.mp3"},
         {"/out/clip_1.mp3"}},
        {"an earlier row's numbered name",
         {{"/a/clip.avi", "clip.mp3"}, {"/b/clip_1.avi", "clip_1.mp3"}},
         {"/out/clip.mp3"},
         {"/out/clip_1.mp3", "/out/clip_1_1.mp3"}},
        {"another row's input is on disk",
         {{"/out/clip.avi", "clip.mp3"}, {"/a/clip.mp3", "clip.avi"}},
         {"/out/clip.avi"},
         {"/out/clip.mp3", "/out/clip_1.avi"}},
    };
    for (const auto& c : cases) {
        // With renaming on, a name is numbered when it is on disk or already given to an earlier
        // row: in "the same file twice" row 0 keeps clip.mp3, row 1 skips clip_1 (on disk) and
        // gets clip_2, row 2 gets clip_3; in "an earlier row's numbered name" row 1's wish
        // clip_1.mp3 is held by row 0, so its own stem is numbered to clip_1_1.
        const TOutputPlan plan = PlanOutputs(c.Rows, "/out", false, OnDisk(c.Disk));
        EXPECT_FALSE(plan.Conflict) << c.Case;
        EXPECT_EQ(plan.Targets, c.Targets) << c.Case;
    }
}

TEST(OutputTargets, OverwritingKeepsTheNamesUnlessTwoRowsCollide)
{
    const std::vector<TRowFiles> rows = {{"/a/x.avi", "x.mp3"}, {"/a/y.avi", "y.mp3"}};
    // With overwrite on, an existing /out/x.mp3 stays the target rather than being numbered.
    const TOutputPlan plan = PlanOutputs(rows, "/out", true, OnDisk({"/out/x.mp3"}));
    EXPECT_FALSE(plan.Conflict);
    EXPECT_EQ(plan.Targets, (std::vector<std::string>{"/out/x.mp3", "/out/y.mp3"}));
}

TEST(OutputTargets, OverwritingRefusesTwoRowsOnOneTargetOrATargetThatIsAnInput)
{
    using TKind = TOutputConflict::TKind;
    const struct {
        const char* Case;
        std::vector<TRowFiles> Rows;
        // A conflict names its kind, the target, the earlier row's input and the clashing input; a
        // row whose own input is its target names that input twice.
        TOutputConflict Conflict;
    } cases[] = {
        {"same name from two folders",
         {{"/a/x.avi", "x.mp3"}, {"/a/clip.avi", "clip.mp3"}, {"/b/clip.avi", "clip.mp3"}},
         {TKind::SameTarget, "/out/clip.mp3", "/a/clip.avi", "/b/clip.avi"}},
        {"an input spelt another way",
         {{"/a/clip.avi", "clip.mp3"}, {"/out/../out//clip.mp3", "clip.wav"}},
         {TKind::TargetIsInput, "/out/clip.mp3", "/a/clip.avi", "/out/../out//clip.mp3"}},
        {"another row's input",
         {{"/a/clip.avi", "clip.mp3"}, {"/out/clip.mp3", "clip.wav"}},
         {TKind::TargetIsInput, "/out/clip.mp3", "/a/clip.avi", "/out/clip.mp3"}},
        {"its own input",
         {{"/out/clip.mp3", "clip.mp3"}},
         {TKind::TargetIsInput, "/out/clip.mp3", "/out/clip.mp3", "/out/clip.mp3"}},
    };
    for (const auto& c : cases) {
        // The disk is empty here, so only clashes between rows can cause a conflict.
        const TOutputPlan plan = PlanOutputs(c.Rows, "/out", true, OnDisk({}));
        ASSERT_TRUE(plan.Conflict) << c.Case;
        EXPECT_EQ(plan.Conflict->Kind, c.Conflict.Kind) << c.Case;
        EXPECT_EQ(plan.Conflict->Target, c.Conflict.Target) << c.Case;
        EXPECT_EQ(plan.Conflict->Input, c.Conflict.Input) << c.Case;
        EXPECT_EQ(plan.Conflict->OtherInput, c.Conflict.OtherInput) << c.Case;
        // On a conflict no targets are returned at all, not the rows planned before it.
        EXPECT_TRUE(plan.Targets.empty()) << c.Case;
    }
}
