/*
 * Gives the input-file tests a transcoder they can drive without any command-line parsing. A
 * global test environment loads ConverterLibraries once, before any test runs. TFilesTranscoder
 * re-exports the protected opening and choosing methods and the per-file arrays, so a test writes
 * the pending F* fields through State(), calls an open method, and then reads back what it
 * consumed or produced. TLogRecorder catches the logger's lines so a test can check that an exact
 * message was logged.
 */
#pragma once
// A transcoder whose pending option state the tests set directly, with the
// converter's libraries loaded for the whole program.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/FFmpeg.h"
#include "platform/Format.h"
#include "tests/engine/support/EngineTestEnvironment.h"
#include "tests/engine/support/TestFolder.h"
#include "tests/fixtures/Clips.h"

// Being an inline variable, this is initialized only once for the whole program, however many test
// files include the header. Its initializer registers the environment with gtest, which owns it
// from then on, before RUN_ALL_TESTS starts.
inline ::testing::Environment* const FilesEnvironment =
    ::testing::AddGlobalTestEnvironment(new TLibrariesEnvironment(ConverterLibraries));

// Opens files with the state a test sets, as the option handlers would.
class TFilesTranscoder : public TCustomFFmpeg {
public:
    TFilesTranscoder(int AMaxFiles = 8) : TCustomFFmpeg(AMaxFiles)
    {
        Reset();
        Fverbose = -1;  // no file dumps in the test log
    }
    // Returns the object as its TTranscoderState base, so a test sets fields such as Fstart_time
    // or Fvideo_codec_name exactly where an option handler would have left them.
    TTranscoderState& State() { return *this; }

    using TCustomFFmpeg::check_audio_video_sub_inputs;
    using TCustomFFmpeg::ChooseChannelLayout;
    using TCustomFFmpeg::ChoosePixelFormat;
    using TCustomFFmpeg::ChooseSampleRate;
    using TCustomFFmpeg::FindCodec;
    using TCustomFFmpeg::InputStreams;
    using TCustomFFmpeg::NewOutputStream;
    using TCustomFFmpeg::OpenInputFile;
    using TCustomFFmpeg::OpenOutputFile;
    using TCustomFFmpeg::OpenOutputIO;
    using TCustomFFmpeg::OutputStreams;

    // The index is not checked, so it must be below nb_input_files(); the same holds for Output
    // with nb_output_files() and for TsOffset.
    AVFormatContext* Input(int AIndex) const { return Finput_files[AIndex].Context; }
    AVFormatContext* Output(int AIndex) const { return Foutput_files[AIndex].Context; }
    int64_t TsOffset(int AIndex) const { return Finput_files_ts_offset[AIndex]; }
    int64_t TotalOutputDuration() const { return FTotalOutputDuration; }
    bool JoinMode() const { return FJoinMode; }
    const AVCodec* OutputCodec(int APosition) const
    {
        // Any position past the list gives nullptr rather than failing. A negative position
        // converts to a huge size_t, so OutputCodec(-1) also returns nullptr.
        return static_cast<size_t>(APosition) < Foutput_codecs.size() ? Foutput_codecs[APosition]
                                                                      : nullptr;
    }
    int nb_ocodecs() const { return Fnb_ocodecs; }
    int nb_icodecs() const { return Fnb_icodecs; }
};

// Collects the engine's log lines.
struct TLogRecorder {
    std::mutex Lock;  // guards Lines
    std::vector<std::pair<TLogLevel, std::string>> Lines;

    TLogRecorder()
    {
        // With events not routed through the main thread, the callback runs on the thread that
        // logs. Has() can therefore see a line as soon as the logging call returns, without
        // draining the main-thread queue.
        GetFFLogger().SetTriggerEventInMainThread(false);
        GetFFLogger().SetLogLevel(llInfo);
        GetFFLogger().SetOnLog(
            [this](const void*, uint32_t, TLogLevel ALevel, const std::string& AText) {
                std::lock_guard lock(Lock);
                Lines.emplace_back(ALevel, AText);
            });
    }
    // The callback captures this, so it must be removed before the recorder goes away.
    ~TLogRecorder() { GetFFLogger().SetOnLog({}); }
    // Only a line whose level and whole text both match counts; a prefix or substring of the text
    // is not enough.
    bool Has(TLogLevel ALevel, const std::string& AText)
    {
        std::lock_guard lock(Lock);
        for (const auto& [level, text] : Lines)
            if (level == ALevel && text == AText)
                return true;
        return false;
    }
};

using TFilesTest = TTestFolder;
