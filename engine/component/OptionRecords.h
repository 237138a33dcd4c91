#pragma once
// Turning the option records of a task into transcoder options, in the order
// a command line would set them: the target first, then the text, then the
// record's own fields, so that a field that is set wins over its text.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component/ConvertRecords.h"

// What the translation sets on a transcoder. Each call has the effect of the
// transcoder option of the same meaning; values that mean "not set" never
// reach it.
class TOptionSink {
public:
    virtual ~TOptionSink() = default;
    // An option of the transcoder's vocabulary (or a library option).
    virtual void SetOption(const std::string& AName, const std::string& AValue) = 0;
    // A library option with an integer value.
    virtual void SetAVOptionInt(const std::string& AName, int64_t AValue) = 0;
    // A target preset: "vcd", "svcd" or "dvd"; norm "pal", "ntsc" or "auto";
    // the norm used when "auto" cannot decide.
    virtual void ApplyTarget(const std::string& ATarget, const std::string& ANorm,
                             const std::string& ADefaultNorm) = 0;
    virtual void AddMetadata(const std::string& AKey, const std::string& AValue) = 0;
    // Microseconds.
    virtual void SetStartTime(int64_t AValue) = 0;
    virtual void SetRecordingTime(int64_t AValue) = 0;
    // Seconds since 1970 (UTC).
    virtual void SetRecordingTimestamp(int64_t AValue) = 0;
    // Seconds.
    virtual void SetMuxMaxDelay(float AValue) = 0;
    virtual void SetMuxPreload(float AValue) = 0;
};

// Seconds since 1970 UTC of a local date-time, with the standard (never the
// daylight-saving) offset of the local zone, rounded half to even.
int64_t DateTimeToUnixTime(TDateTime ADateTime);
// The current local date-time.
TDateTime NowDateTime();

// The general text pass: every line of AExtOptions except the names bound to
// output streams; acodec, vcodec, scodec and s only with AWithCodecs.
void ApplyExtOptions(TOptionSink& ASink, const std::string& AExtOptions, bool AWithCodecs);

// The input record, before its file is opened: its text, then its format,
// start time and program.
void ApplyInputOptions(TOptionSink& ASink, const TInputOptions& AOptions);

// The per-stream codec, preset, size and filter choices of one output: the
// record's values as defaults and the text's values for each stream in turn.
class TStreamOptionList {
public:
    // From the record's fields and the stream lines of its text.
    explicit TStreamOptionList(const TOutputOptions& AOptions);

    // The default for a name such as "acodec" (the record's value, or the
    // first value in the text when the record has none); empty when none.
    std::string Default(const std::string& AName) const;
    // Applies the next per-stream value of AName to the sink, or the default
    // when none is left; an empty value is not applied.
    void Take(TOptionSink& ASink, const std::string& AName);

private:
    std::vector<TOptionLine> FDefaults;  // names without "def_"
    std::vector<TOptionLine> FEntries;   // per-stream values, in text order
};

// The output record up to the opening of its file: the target, the first
// streams' codecs and presets, the text, the record's fields, then the frame
// size and the filters. ALog receives the messages of the translation.
void ApplyOutputOptions(TOptionSink& ASink, const TOutputOptions& AOptions,
                        const TStreamOptionList& AStreams, const void* ALogSender);

// After the output has been opened: the further streams named by the
// newaudio, newvideo and newsubtitle lines of the text, in order.
void ApplyNewStreams(TOptionSink& ASink, const TOutputOptions& AOptions,
                     TStreamOptionList& AStreams);

// The text overloads of the component: a record with the defaults, filled from
// the special keys of the text; every other line is kept in ExtOptions.
TInputOptions InputOptionsFromText(const std::string& AText);
TOutputOptions OutputOptionsFromText(const std::string& AText);
