// Every code of the engine's own has its words, in English and in Chinese:
// the text AVErrorMessage gives it (or the message it is thrown beside) and
// the window's sentence, unless only the player reports it.

#include "app/messages/ReasonText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/ErrorCodes.h"
#include "platform/Format.h"

namespace {

enum class TWords {
    Table,   // AVErrorMessage knows them
    Beside,  // the failure's message: AVErrorMessage need not know them
};

struct TEngineCode {
    int Code;
    const char* Name;
    TWords Words;
    bool PlayerAlone;  // no sentence asked for (the window may have one)
};

// Every code of engine/common/ErrorCodes.h.
constexpr TEngineCode EngineCodes[] = {
    {AVERROR_NOT_REGULAR_FILE, "NOT_REGULAR_FILE", TWords::Table, false},
    {AVERROR_READS_OTHER_FILES, "READS_OTHER_FILES", TWords::Table, false},
    {AVERROR_PICTURE_TOO_LARGE, "PICTURE_TOO_LARGE", TWords::Table, false},
    {AVERROR_MIDI_FILE, "MIDI_FILE", TWords::Table, false},
    {AVERROR_OUTPUT_IS_INPUT, "OUTPUT_IS_INPUT", TWords::Table, false},
    {AVERROR_NO_STREAM_PARAMETERS, "NO_STREAM_PARAMETERS", TWords::Table, false},
    {AVERROR_NO_OUTPUT_STREAM, "NO_OUTPUT_STREAM", TWords::Beside, false},
    {AVERROR_ENCODER_NOT_OPENED, "ENCODER_NOT_OPENED", TWords::Beside, false},
    {AVERROR_DECODER_NOT_OPENED, "DECODER_NOT_OPENED", TWords::Beside, false},
    {AVERROR_NO_DECODED_FRAME, "NO_DECODED_FRAME", TWords::Beside, false},
    {AVERROR_NOTHING_TO_CONVERT, "NOTHING_TO_CONVERT", TWords::Beside, false},
    {AVERROR_PICTURE_NOT_SCALED, "PICTURE_NOT_SCALED", TWords::Beside, false},
    {AVERROR_ENCRYPTED_STREAM, "ENCRYPTED_STREAM", TWords::Table, true},
};

}  // namespace

TEST(EngineCodeWords, EachCodeHasItsTextAndItsSentence)
{
    for (const TEngineCode& known : EngineCodes) {
        SCOPED_TRACE(known.Name);
        if (known.Words == TWords::Table)
            EXPECT_NE(AVErrorMessage("f", known.Code),
                      Format("f: Error number %d occurred", known.Code));
        if (!known.PlayerAlone)
            EXPECT_NE(ReasonText("reason", known.Code), "reason");
    }
}

TEST(EngineCodeWords, CodesAreDistinct)
{
    for (const TEngineCode& a : EngineCodes)
        for (const TEngineCode& b : EngineCodes)
            if (&a != &b)
                EXPECT_NE(a.Code, b.Code) << a.Name << " " << b.Name;
}
