#pragma once
// A transcoder ready for options (libraries loaded, option contexts made),
// with its pending option state open to the tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "tests/engine/transcoder/FakeTranscoder.h"

class TOptionsTranscoder : public TFakeTranscoder {
public:
    explicit TOptionsTranscoder(int AMaxFiles = 2) : TFakeTranscoder(AMaxFiles)
    {
        if (!GlobalFFmpegLoader().Load(ConverterLibraries))
            throw std::runtime_error(GlobalFFmpegLoader().LastErrMsg());
        Reset();
    }
    const TTranscoderState& State() const { return *this; }
    TTranscoderState& MutableState() { return *this; }
    int64_t TotalOutputDuration() const { return FTotalOutputDuration; }
    // The value a context holds for an option set by name, or "-".
    std::string Held(TOptionContext AContext, const std::string& AName) const
    {
        const TFFOptionValue* v = FindFFOptionValue(FOptions, AContext, AName);
        return v ? v->Value : "-";
    }
    const TFFOptions& Options() const { return FOptions; }
    // Opens a media file and enters it as the next input.
    bool OpenInput(const std::string& AFileName)
    {
        AVFormatContext* ctx = nullptr;
        if (ffapi::avformat_open_input(&ctx, AFileName.c_str(), nullptr, nullptr) < 0 ||
            ffapi::avformat_find_stream_info(ctx, nullptr) < 0) {
            ffapi::avformat_close_input(&ctx);
            return false;
        }
        EnterInputFile(TMediaFile{ctx, AFileName, {}});
        return true;
    }
};

// The text of the exception a call raises, or "no exception".
template <class TException, class TCall>
std::string Raised(TCall&& ACall)
{
    try {
        ACall();
    } catch (const TException& e) {
        return e.what();
    }
    return "no exception";
}

// The texts of the collected log lines at one level.
inline std::vector<std::string> TextsAt(const std::vector<TLogLines::TLine>& ALines,
                                        TLogLevel ALevel)
{
    std::vector<std::string> texts;
    for (const auto& line : ALines)
        if (line.Level == ALevel)
            texts.push_back(line.Text);
    return texts;
}
