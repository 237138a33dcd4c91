// FFmpeg's log output: assembled into whole lines per thread, prefixed with
// the object's class name and address at the start of a line, filtered by
// level, decoded as UTF-8.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/runtime/FFmpegApi.h"
#include "tests/engine/runtime/LogCollector.h"

namespace {

// Objects as FFmpeg logs with: the first field points to the class.
const char* NameOfTestObject(void*)
{
    return "tester";
}
// The prefix text comes from item_name, so UnnamedClass, with a null item_name, stands for a class
// that cannot name its object.
AVClass MakeClass(const char* (*itemName)(void*))
{
    AVClass objectClass{};
    objectClass.class_name = "Tester";
    objectClass.item_name = itemName;
    return objectClass;
}
const AVClass NamedClass = MakeClass(NameOfTestObject);
const AVClass UnnamedClass = MakeClass(nullptr);

// FFmpeg takes an object's AVClass pointer from its first field, so this one-field struct can be
// logged as an object.
struct TTestObject {
    const AVClass* Class;
};

// Builds the expected "[name @ address]" text that the callback puts at the start of a new line.
std::string Prefix(const void* object, const char* name)
{
    char text[64];
    snprintf(text, sizeof text, "[%s @ %p]", name, object);
    return text;
}

class AVLogCallbackLines : public ::testing::Test {
protected:
    // The line store is global; clearing it keeps one test's lines from reaching the next.
    void TearDown() override { GlobalLogList()->Clear(); }
    TLogCollector collector;
};

}  // namespace

TEST_F(AVLogCallbackLines, PrefixOnlyWhenTheObjectsClassCanNameIt)
{
    // Only named gets a prefix. The null object has no class, nullClass has a null class pointer,
    // and unnamed has no item_name.
    TTestObject named{&NamedClass}, nullClass{nullptr}, unnamed{&UnnamedClass};
    struct Case {
        void* object;
        std::string expected;
    } cases[] = {
        {&named, Prefix(&named, "tester") + "opened"},
        {nullptr, "opened"},
        {&nullClass, "opened"},
        {&unnamed, "opened"},
    };
    for (const Case& c : cases) {
        collector.Clear();
        // The trailing line feed ends the line and is not part of the delivered text.
        CallbackLog(c.object, AV_LOG_ERROR, "opened\n");
        const auto lines = collector.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].LogMsg, c.expected);
        EXPECT_EQ(lines[0].LogLevel, llError);
        EXPECT_EQ(lines[0].Sender, &collector.logger);
        // ThreadID is the kernel id of the thread that called the callback, here the test thread.
        EXPECT_EQ(lines[0].ThreadID, uint32_t(gettid()));
    }
}

TEST_F(AVLogCallbackLines, LineBuiltFromSeveralMessagesTakesTheLastLevel)
{
    TTestObject named{&NamedClass};
    CallbackLog(&named, AV_LOG_ERROR, "Stream #%d:", 0);
    CallbackLog(&named, AV_LOG_INFO, " Video: %s", "h264");
    // Nothing is delivered before a line feed; the pieces wait in this thread's buffer.
    EXPECT_TRUE(collector.Lines().empty());
    CallbackLog(&named, AV_LOG_WARNING, ", 25 fps\n");

    const auto lines = collector.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].LogMsg, Prefix(&named, "tester") + "Stream #0: Video: h264, 25 fps");
    // The whole line takes the level of the message that completed it, warning, not the error
    // level it started with.
    EXPECT_EQ(lines[0].LogLevel, llWarning);
}

TEST_F(AVLogCallbackLines, OneMessageWithSeveralLineFeeds)
{
    TTestObject named{&NamedClass};
    // The "\r" stays in the text, "\n\n" gives an empty line, and "rest" has no line feed yet.
    CallbackLog(&named, AV_LOG_INFO, "first\r\n\nthird\nrest");
    EXPECT_EQ(collector.Texts(),
              (std::vector<std::string>{Prefix(&named, "tester") + "first\r", "", "third"}));
    // The rest waits for its line feed and carries no prefix.
    CallbackLog(&named, AV_LOG_INFO, " done\n");
    EXPECT_EQ(collector.Texts().back(), "rest done");
}

TEST_F(AVLogCallbackLines, LevelsAreFilteredAfterMaskingColourBits)
{
    // Whether a line is filtered depends on the current level, and these cases assume info.
    ASSERT_EQ(CurrentAVLogLevel(), AV_LOG_INFO);
    struct Case {
        int level;
        bool delivered;
        TLogLevel expected;
    } cases[] = {
        {AV_LOG_INFO, true, llInfo},
        {AV_LOG_VERBOSE, false, llQuiet},
        {(134 << 8) | AV_LOG_ERROR, true, llError},
        {(134 << 8) | AV_LOG_DEBUG, false, llQuiet},
        {AV_LOG_QUIET, true, llQuiet},
        {AV_LOG_PANIC, true, llPanic},
    };
    // Bits above the low eight are masked off before the comparison, so the error case passes and
    // the debug case is dropped. Verbose lies below info and is dropped, while quiet and panic are
    // delivered.
    for (const Case& c : cases) {
        collector.Clear();
        CallbackLog(nullptr, c.level, "text\n");
        const auto lines = collector.Lines();
        ASSERT_EQ(lines.size(), c.delivered ? 1u : 0u) << c.level;
        if (c.delivered) {
            EXPECT_EQ(lines[0].LogLevel, c.expected) << c.level;
        }
    }
}

TEST_F(AVLogCallbackLines, WholeLinesAreDecodedAsUtf8)
{
    // "é" split between two messages arrives whole; a stray byte is replaced.
    CallbackLog(nullptr, AV_LOG_INFO, "caf\xC3");
    CallbackLog(nullptr, AV_LOG_INFO,
                "\xA9 \xFF"
                "end\n");
    EXPECT_EQ(collector.Texts(), std::vector<std::string>{"caf\xC3\xA9 \xEF\xBF\xBD"
                                                          "end"});
}

TEST_F(AVLogCallbackLines, LongMessageIsCutAtTheBuffer)
{
    TTestObject named{&NamedClass};
    const std::string prefix = Prefix(&named, "tester");
    CallbackLog(&named, AV_LOG_INFO, "%s", std::string(5000, 'x').c_str());
    CallbackLog(&named, AV_LOG_INFO, "\n");
    const auto texts = collector.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // A line holds at most 2047 characters, prefix included, so the rest of the 5000 x's is
    // dropped. The later line feed then completes the cut line.
    EXPECT_EQ(texts[0], prefix + std::string(2047 - prefix.size(), 'x'));
}

TEST_F(AVLogCallbackLines, WithoutHandlerLinesAreAssembledButNotDelivered)
{
    // With no handler, "dropped\n" completes a line that is thrown away, while "pending " stays in
    // the buffer until the handler is attached again.
    collector.logger.SetOnLog(nullptr);
    CallbackLog(nullptr, AV_LOG_INFO, "dropped\npending ");
    collector.Attach();
    CallbackLog(nullptr, AV_LOG_INFO, "kept\n");
    EXPECT_EQ(collector.Texts(), std::vector<std::string>{"pending kept"});
}

TEST_F(AVLogCallbackLines, TwoThreadsInterleavingKeepTheirOwnLines)
{
    // Each step runs on its thread in turn: A1 B1 A2 B2.
    std::mutex lock;
    std::condition_variable turnChanged;
    int turn = 0;
    auto step = [&](int myTurn, const char* text) {
        std::unique_lock<std::mutex> guard(lock);
        turnChanged.wait(guard, [&] { return turn == myTurn; });
        CallbackLog(nullptr, AV_LOG_INFO, "%s", text);
        ++turn;
        turnChanged.notify_all();
    };
    uint32_t idA = 0, idB = 0;
    std::thread a([&] {
        idA = gettid();
        step(0, "A-one ");
        step(2, "A-two\n");
    });
    std::thread b([&] {
        idB = gettid();
        step(1, "B-one ");
        step(3, "B-two\n");
    });
    a.join();
    b.join();
    // Delivery is queued to the main thread; this runs the queued handlers before the lines are
    // read.
    MainThread::CheckSynchronize();

    const auto lines = collector.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Each thread's buffer joined only that thread's own pieces.
    EXPECT_EQ(lines[0].LogMsg, "A-one A-two");
    EXPECT_EQ(lines[0].ThreadID, idA);
    EXPECT_EQ(lines[1].LogMsg, "B-one B-two");
    EXPECT_EQ(lines[1].ThreadID, idB);
}
