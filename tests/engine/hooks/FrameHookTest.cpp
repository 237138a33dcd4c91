// Frame-hook libraries: loading by absolute path, the entry points, the
// results of each failure, the order of the chain and its release.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "engine/hooks/FrameHook.h"
#include "tests/engine/runtime/LogCollector.h"

namespace {

// argv for FrameHookAdd; the hook may keep pointers into it.
struct TArgs {
    // Words is filled before any pointer is taken, and is never resized afterwards, so each
    // pointer keeps addressing its own string's buffer; the trailing nullptr ends the array as a C
    // argv, and Count leaves it out.
    explicit TArgs(std::vector<std::string> words) : Words(std::move(words))
    {
        for (std::string& word : Words)
            Pointers.push_back(word.data());
        Pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(Words.size()); }
    char** Values() { return Pointers.data(); }
    std::vector<std::string> Words;
    std::vector<char*> Pointers;
};

// RTLD_NOLOAD finds the hook library only if it is already loaded, and gives -1 otherwise; the
// closing dlclose drops the reference this dlopen took, so reading the counter does not keep the
// library loaded.
int ReleaseCount()
{
    void* module = dlopen(HOOK_FULL, RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return -1;
    int count = *static_cast<int*>(dlsym(module, "hook_release_count"));
    dlclose(module);
    return count;
}

}  // namespace

TEST(FrameHook, RefusedLibrariesGiveTheirCodeAndLogLineAndLeaveTheChainEmpty)
{
    struct TCase {
        std::vector<std::string> Args;
        int Result;
        std::string Log;  // the last line logged; empty: not checked
    };
    // Empty arguments and missing entry points give -2, a relative or unloadable path gives -1,
    // and a failing Configure passes its own code through (-22 here).
    const std::vector<TCase> cases = {
        {{}, -2, ""},
        {{"hook_full.so"}, -1, "hook_full.so: the hook library path must be absolute"},
        {{"/nonexistent/hook.so"}, -1, ""},
        {{HOOK_NO_PROCESS},
         -2,
         std::string("Failed to find Process entrypoint in ") + HOOK_NO_PROCESS},
        {{HOOK_NO_CONFIGURE, "5"},
         -2,
         std::string("Failed to find Configure entrypoint in ") + HOOK_NO_CONFIGURE},
        {{HOOK_CONFIGURE_FAILS}, -22, std::string("Failed to Configure ") + HOOK_CONFIGURE_FAILS},
    };
    TLogCollector log;
    for (const TCase& c : cases) {
        log.Clear();
        TArgs args(c.Args);
        TFrameHookChain chain;
        EXPECT_EQ(FrameHookAdd(chain, args.Count(), args.Values()), c.Result)
            << (c.Args.empty() ? "(none)" : c.Args[0]);
        // No refusal may leave a partly added entry behind.
        EXPECT_TRUE(chain.empty());
        // A -1 must always log something, even where the text is not checked, such as the missing
        // file.
        if (c.Result == -1) {
            EXPECT_FALSE(log.Texts().empty()) << c.Args[0];
        }
        if (!c.Log.empty()) {
            ASSERT_FALSE(log.Texts().empty()) << c.Args[0];
            EXPECT_EQ(log.Texts().back(), c.Log);
            EXPECT_EQ(log.Lines().back().LogLevel, llError);
        }
    }
}

TEST(FrameHook, WithoutConfigureAHookWithNoArgumentsIsAccepted)
{
    TArgs args({HOOK_NO_CONFIGURE});
    TFrameHookChain chain;
    EXPECT_EQ(FrameHookAdd(chain, args.Count(), args.Values()), 0);
    EXPECT_EQ(chain.size(), 1u);
    FrameHookRelease(chain);
}

TEST(FrameHook, ProcessRunsInChainOrderAndReleaseEmptiesTheChain)
{
    TLogCollector log;
    TFrameHookChain chain;
    // Taken before loading so the folder can be compared after both adds.
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    // One library shared by two entries with states of their own: +10, then x2.
    TArgs add({HOOK_FULL, "10"});
    TArgs twice({std::string(HOOK_FULL), "double"});
    ASSERT_EQ(FrameHookAdd(chain, add.Count(), add.Values()), 0);
    ASSERT_EQ(FrameHookAdd(chain, twice.Count(), twice.Values()), 0);
    ASSERT_EQ(chain.size(), 2u);
    // Loading changes neither the current folder nor PATH.
    char after[4096];
    EXPECT_STREQ(getcwd(after, sizeof(after)), folder);
    EXPECT_EQ(getenv("PATH") ? getenv("PATH") : "", path);

    // A 4x2 picture with stride 8: the zero padding must stay zero. In chain order, (1 + 10) * 2 =
    // 22 and (8 + 10) * 2 = 36; the reverse order would give 1 * 2 + 10 = 12.
    uint8_t luma[2 * 8] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0};
    TAVPicture picture;
    picture.data[0] = luma;
    picture.linesize[0] = 8;
    FrameHookProcess(chain, picture, AV_PIX_FMT_GRAY8, 4, 2, 0);
    const uint8_t expected[2 * 8] = {22, 24, 26, 28, 0, 0, 0, 0, 30, 32, 34, 36, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(luma, luma + 16), std::vector<uint8_t>(expected, expected + 16));

    // Both entries share one library, yet each is released on its own, so the counter rises by 2.
    const int released = ReleaseCount();
    FrameHookRelease(chain);
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(ReleaseCount(), released + 2);
}
