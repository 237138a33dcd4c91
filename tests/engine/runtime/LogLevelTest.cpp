// Logger levels: the mapping to FFmpeg's numbers, the level option, the
// filter of engine messages, and the one-instance rule.
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/engine/runtime/LogCollector.h"

TEST(LogLevels, MappingBetweenLoggerAndFFmpegLevels)
{
    // Logger levels from llQuiet to llDebug map in order onto FFmpeg's values, in steps of 8 from
    // panic at 0.
    const int toAV[] = {-8, 0, 8, 16, 24, 32, 40, 48};
    for (int level = llQuiet; level <= llDebug; ++level)
        EXPECT_EQ(LogLevelToAV(TLogLevel(level)), toAV[level]);

    struct Case {
        int avLevel;
        TLogLevel expected;
    } cases[] = {
        {-100, llQuiet}, {-9, llQuiet},   {-8, llQuiet},   {-1, llPanic}, {0, llPanic},
        {7, llPanic},    {8, llFatal},    {16, llError},   {20, llError}, {24, llWarning},
        {32, llInfo},    {40, llVerbose}, {47, llVerbose}, {48, llDebug}, {100, llDebug},
    };
    // The reverse mapping rounds down to the level at or below the value: 20 gives error (16) and
    // 47 gives verbose (40). Values of −8 and below give quiet, −1 through 7 give panic, and 100
    // gives debug.
    for (const Case& c : cases)
        EXPECT_EQ(AVLevelToLogLevel(c.avLevel), c.expected) << c.avLevel;
}

TEST(LogLevels, LevelOptionTakesNamesInAnyCaseOrNumbers)
{
    TLogCollector collector;
    struct Case {
        const char* arg;
        TLogLevel expected;
    } cases[] = {
        {"quiet", llQuiet},     {"PANIC", llPanic}, {"Fatal", llFatal},     {"error", llError},
        {"WARNING", llWarning}, {"info", llInfo},   {"Verbose", llVerbose}, {"DEBUG", llDebug},
        {"20", llError},        {"100", llDebug},   {"-20", llQuiet},
    };
    for (const Case& c : cases) {
        // Names match in any case. Numbers go through the FFmpeg-level mapping, so "20" gives
        // error and "-20" gives quiet.
        collector.logger.OptLogLevel(c.arg);
        EXPECT_EQ(collector.logger.LogLevel(), c.expected) << c.arg;
    }
    collector.logger.SetLogLevel(llWarning);
    // An unknown name throws and leaves the level as it was.
    EXPECT_THROW(collector.logger.OptLogLevel("loud"), EConvertError);
    EXPECT_EQ(collector.logger.LogLevel(), llWarning);
}

TEST(LogLevels, EngineMessagesPassByLevelAndVerboseAboveQuiet)
{
    TLogCollector collector;
    struct Case {
        TLogLevel loggerLevel;
        TLogLevel messageLevel;
        bool delivered;
    } cases[] = {
        {llInfo, llError, true},  {llInfo, llInfo, true},      {llInfo, llVerbose, true},
        {llInfo, llDebug, false}, {llError, llWarning, false}, {llError, llVerbose, true},
        {llQuiet, llQuiet, true}, {llQuiet, llPanic, false},   {llQuiet, llVerbose, false},
        {llDebug, llDebug, true},
    };
    // A message passes when it is at least as severe as the logger's level. Verbose passes at
    // every logger level except quiet, as {llError, llVerbose} shows. A quiet logger passes quiet
    // messages but not panic ones.
    for (const Case& c : cases) {
        collector.Clear();
        collector.logger.SetLogLevel(c.loggerLevel);
        // The sender given here is passed through as the line's Sender.
        collector.logger.LogFmt(&collector, c.messageLevel, "message %d", 7);
        const auto lines = collector.Lines();
        ASSERT_EQ(lines.size(), c.delivered ? 1u : 0u) << c.loggerLevel << " " << c.messageLevel;
        if (!c.delivered)
            continue;
        EXPECT_EQ(lines[0].LogMsg, "message 7");
        EXPECT_EQ(lines[0].Sender, &collector);
        EXPECT_EQ(lines[0].LogLevel, c.messageLevel);
    }
}

TEST(LogLevels, OnlyOneLoggerAtATime)
{
    {
        TLogCollector collector;
        EXPECT_EQ(GlobalFFLogger(), &collector.logger);
        EXPECT_EQ(&GetFFLogger(), &collector.logger);
        try {
            // Constructing a second TFFLogger while one exists throws, and the first stays
            // registered.
            TFFLogger second;
            ADD_FAILURE() << "a second logger was created";
        } catch (const EAssertionFailed& e) {
            EXPECT_STREQ(e.what(), "Allow creating only one instance of TFFLogger.");
        }
        EXPECT_EQ(GlobalFFLogger(), &collector.logger);
    }
    // Destroying the logger unregisters it.
    EXPECT_EQ(GlobalFFLogger(), nullptr);
    // Without one, the engine's logger is made on demand (and freed at shut-down).
    TFFLogger& made = GetFFLogger();
    EXPECT_EQ(GlobalFFLogger(), &made);
    // This frees the logger that GetFFLogger made.
    FreeOwnedFFLogger();
    EXPECT_EQ(GlobalFFLogger(), nullptr);
}
