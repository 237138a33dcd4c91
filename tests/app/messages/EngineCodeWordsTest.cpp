// Every code of the engine's own has its words, in English and in Chinese:
// the text AVErrorMessage gives it (or the message it is thrown beside) and
// the window's sentence. The codes are the list of engine/common/ErrorCodes.h,
// so a new code is asked for its words as soon as it is listed.

#include "app/messages/ReasonText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/ErrorCodes.h"
#include "platform/Format.h"

namespace {

struct TEngineCode {
    int Code;
    const char* Name;
    const char* Words;  // none: carried beside the failure's message
};

constexpr TEngineCode EngineCodes[] = {
#define ENGINE_ERROR_CODE_ROW(name, tag, words) {name, #name, words},
    ENGINE_ERROR_CODES(ENGINE_ERROR_CODE_ROW)
#undef ENGINE_ERROR_CODE_ROW
};

}  // namespace

TEST(EngineCodeWords, EachCodeHasItsTextAndItsSentence)
{
    for (const TEngineCode& known : EngineCodes) {
        SCOPED_TRACE(known.Name);
        const std::string text = AVErrorMessage("f", known.Code);
        if (known.Words)
            EXPECT_EQ(text, std::string("f: ") + known.Words);
        else
            EXPECT_EQ(text, Format("f: Error number %d occurred", known.Code));
        EXPECT_NE(ReasonText("reason", known.Code), "reason");
    }
}

TEST(EngineCodeWords, CodesAreDistinct)
{
    for (const TEngineCode& a : EngineCodes)
        for (const TEngineCode& b : EngineCodes)
            if (&a != &b) {
                EXPECT_NE(a.Code, b.Code) << a.Name << " " << b.Name;
            }
}
