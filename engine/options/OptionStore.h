#pragma once
// The option contexts of one transcoder: any codec, format or scaler option
// of the libraries can be set by name; each value is checked on a scratch
// context and kept, so that it can be handed later, as an options dictionary,
// to avcodec_open2, avformat_open_input, avformat_write_header or a scaler.
// Private options of one codec or format (libx264's, the MPEG muxer's) are
// found through the classes' children.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/FFmpegApi.h"

// The contexts an option can reach. The codec contexts are numbered by media
// type (AVMEDIA_TYPE_VIDEO ... AVMEDIA_TYPE_ATTACHMENT).
enum TOptionContext { ocVideo, ocAudio, ocData, ocSubtitle, ocAttachment, ocFormat, ocScaler };
inline constexpr int OptionContextCount = ocScaler + 1;

// One value held for one context.
struct TFFOptionValue {
    std::string Name;
    std::string Value;
    int Flags = 0;  // AV_OPT_FLAG_* of the option, as the store treats it
};

struct TScratchContexts;
struct TScratchContextsDeleter {
    void operator()(TScratchContexts* p) const;
};

struct TFFOptions {
    // Names of the options set so far, in order, each as its context knows it.
    std::vector<std::string> opt_names;
    // The values each context holds, in the order they were first set.
    std::array<std::vector<TFFOptionValue>, OptionContextCount> values;
    // Scratch contexts that check values; null until AllocFFOptions.
    std::unique_ptr<TScratchContexts, TScratchContextsDeleter> scratch;
};

// Empties the record.
void InitFFOptions(TFFOptions& options);
// Fresh scratch contexts and no values; swsFlags is the scaler's start value.
// False when a context cannot be made.
bool AllocFFOptions(TFFOptions& options, int swsFlags);
void FreeFFOptions(TFFOptions& options);

// Sets an option by name. Tries, in order: the translation of names the
// libraries no longer have; the codec options (for each media type whose
// flags it carries); the format options; the scaler options; and for a name
// beginning with "a", "v" or "s", the rest of the name on the audio, video or
// subtitle codec context. "b", "maxrate", "minrate" and "bufsize" count as
// video options only. False for an empty name or value, an unknown name, or a
// value the option refuses (the last logs "Invalid value ..." at error level).
// Debug output asked of the video codec or the format raises the logger's
// level to llDebug.
bool SetFFOption(TFFOptions& options, const std::string& name, const std::string& value);

// Adds to *dest every option set by name that source holds and whose flags
// contain all bits of flags, in the order the names were set.
void ApplyFFOptions(const TFFOptions& options, TOptionContext source, AVDictionary** dest,
                    int flags);

// The value a context holds for a name set by SetFFOption, or nullptr.
const TFFOptionValue* FindFFOptionValue(const TFFOptions& options, TOptionContext context,
                                        const std::string& name);

// The integer value of an option of the codec, format or scaler context as
// its scratch context holds it (its default when it was never set).
bool GetFFOptionInt(const TFFOptions& options, TOptionContext context, const char* name,
                    int64_t& value);
