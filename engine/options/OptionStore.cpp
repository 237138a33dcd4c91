#include "engine/options/OptionStore.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/common/MediaOwners.h"
#include "engine/options/OptionTranslation.h"
#include "engine/runtime/FFmpegLogger.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {

// Bits a codec context takes for each media type; 0 accepts every option.
constexpr std::array<int, 5> MediaTypeMasks{AV_OPT_FLAG_VIDEO_PARAM, AV_OPT_FLAG_AUDIO_PARAM, 0,
                                            AV_OPT_FLAG_SUBTITLE_PARAM, 0};

// The library flags these for audio as well; a video bit rate must never
// reach an audio encoder.
bool IsVideoOnlyOption(std::string_view name)
{
    return name == "b" || name == "maxrate" || name == "minrate" || name == "bufsize";
}

int TreatedFlags(std::string_view name, int flags)
{
    return IsVideoOnlyOption(name) ? flags & ~AV_OPT_FLAG_AUDIO_PARAM : flags;
}

const AVOption* FindOwnOption(const AVClass* cls, const std::string& name)
{
    return ffapi::av_opt_find(&cls, name.c_str(), nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
}

// A bare object of an option class holding the class's defaults, so that a
// value can be checked without the codec, format or scaler itself (a private
// class belongs to one codec or muxer). It is sized to hold every option the
// class lists, and it logs nothing: checking a value against a class that
// refuses it must not put error lines into the user's log.
class TClassInstance {
public:
    explicit TClassInstance(const AVClass* cls) : FClass(*cls)
    {
        size_t size = sizeof(const AVClass*);
        for (const AVOption* o = nullptr; (o = ffapi::av_opt_next(&cls, o));)
            if (o->type != AV_OPT_TYPE_CONST)
                size = std::max(size, static_cast<size_t>(o->offset) + MaxOptionSize);
        // The library adds the int at log_level_offset_offset to the level of
        // every message about the object.
        const size_t levelOffsetAt = (size + alignof(int) - 1) / alignof(int) * alignof(int);
        FClass.log_level_offset_offset = static_cast<int>(levelOffsetAt);
        FObject = ffapi::av_mallocz(levelOffsetAt + sizeof(int));
        if (!FObject)
            return;
        *static_cast<const AVClass**>(FObject) = &FClass;
        *reinterpret_cast<int*>(static_cast<uint8_t*>(FObject) + levelOffsetAt) = QuietLevelOffset;
        ffapi::av_opt_set_defaults(FObject);
    }
    ~TClassInstance()
    {
        if (FObject) {
            ffapi::av_opt_free(FObject);
            ffapi::av_free(FObject);
        }
    }
    TClassInstance(const TClassInstance&) = delete;
    TClassInstance& operator=(const TClassInstance&) = delete;

    bool Accepts(const AVOption& option, const std::string& value) const
    {
        return FObject && ParsesQuietly(option, value) &&
               ffapi::av_opt_set(FObject, option.name, value.c_str(), 0) >= 0;
    }

private:
    // Larger than any option value (a channel layout is 24 bytes).
    static constexpr size_t MaxOptionSize = 64;
    static constexpr int QuietLevelOffset = AV_LOG_MAX_OFFSET;

    // The library evaluates numbers as expressions and logs a failed one
    // under the evaluator's own name; evaluate it here quietly first.
    bool ParsesQuietly(const AVOption& option, const std::string& value) const
    {
        switch (option.type) {
        case AV_OPT_TYPE_INT:
        case AV_OPT_TYPE_INT64:
        case AV_OPT_TYPE_UINT64:
        case AV_OPT_TYPE_DOUBLE:
        case AV_OPT_TYPE_FLOAT:
        case AV_OPT_TYPE_FLAGS:
        case AV_OPT_TYPE_RATIONAL:
            break;
        default:
            return true;
        }
        // Constants of the option's unit, and the names every number may use.
        std::vector<const char*> names;
        std::vector<double> values;
        const AVClass* cls = &FClass;
        if (option.unit)
            for (const AVOption* o = nullptr; (o = ffapi::av_opt_next(&cls, o));)
                if (o->type == AV_OPT_TYPE_CONST && o->unit &&
                    std::string_view(o->unit) == option.unit) {
                    names.push_back(o->name);
                    values.push_back(static_cast<double>(o->default_val.i64));
                }
        for (const char* special : {"default", "max", "min", "none", "all"}) {
            names.push_back(special);
            values.push_back(0);
        }
        names.push_back(nullptr);

        std::vector<std::string> tokens;
        if (option.type == AV_OPT_TYPE_FLAGS)
            for (std::string_view token : SplitFlagTokens(value))
                tokens.emplace_back(token[0] == '+' || token[0] == '-' ? token.substr(1) : token);
        else
            tokens.push_back(value);
        for (const std::string& token : tokens) {
            if (option.type == AV_OPT_TYPE_RATIONAL && IsRatio(token))
                continue;
            // A constant of a child class is looked up by the library itself.
            if ((option.flags & AV_OPT_FLAG_CHILD_CONSTS) && option.unit &&
                ffapi::av_opt_find(FObject, token.c_str(), option.unit, 0, AV_OPT_SEARCH_CHILDREN))
                continue;
            double result = 0;
            if (ffapi::av_expr_parse_and_eval(&result, token.c_str(), names.data(), values.data(),
                                              nullptr, nullptr, nullptr, nullptr, nullptr,
                                              QuietLevelOffset, nullptr) < 0)
                return false;
        }
        return true;
    }

    // "num/den" or "num:den", which the library reads without evaluating.
    static bool IsRatio(const std::string& text)
    {
        int num = 0, den = 0;
        char sep = 0, extra = 0;
        return std::sscanf(text.c_str(), "%d%c%d%c", &num, &sep, &den, &extra) == 3 &&
               (sep == '/' || sep == ':');
    }
    AVClass FClass;
    void* FObject = nullptr;
};

enum class TSetResult { NotFound, Refused, Set };

}  // namespace

struct TScratchContexts {
    std::array<TCodecContextPtr, 5> codec;
    TFormatContextPtr format;
    // Made when a scaler option is first set or read: it is large, and most
    // tasks never set one.
    mutable TSwsContextPtr scaler;
    int swsFlags = 0;  // the scaler's start value

    // The generic context of an option context; null when out of memory.
    void* Object(TOptionContext context) const
    {
        switch (context) {
        case ocFormat:
            return format.get();
        case ocScaler:
            if (!scaler) {
                scaler.reset(ffapi::sws_alloc_context());
                if (scaler)
                    ffapi::av_opt_set_int(scaler.get(), "sws_flags", swsFlags, 0);
            }
            return scaler.get();
        default:
            return codec[context].get();
        }
    }
};

void TScratchContextsDeleter::operator()(TScratchContexts* p) const
{
    delete p;
}

namespace {

// The value a context holds for a name (const or not, as the list is).
template <typename TValues>
auto FindValue(TValues& values, const std::string& name) -> decltype(&values[0])
{
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const TFFOptionValue& v) { return v.Name == name; });
    return it == values.end() ? nullptr : &*it;
}

// The value to set: a joining translation appends to what the context holds.
std::string JoinedValue(TFFOptions& options, TOptionContext context,
                        const TTranslatedOption& option)
{
    const TFFOptionValue* held = FindValue(options.values[context], option.Name);
    if (option.Join && held && !held->Value.empty())
        return held->Value + option.Join + option.Value;
    return option.Value;
}

void Keep(TFFOptions& options, TOptionContext context, const std::string& name,
          const std::string& value, int flags)
{
    if (TFFOptionValue* held = FindValue(options.values[context], name)) {
        held->Value = value;
        held->Flags = flags;
    } else {
        options.values[context].push_back({name, value, flags});
    }
}

// Tries the option of one class on every context that applies(context,
// flags) accepts. A generic class's value is also set on the scratch context,
// which holds it for reading back.
template <typename Applies>
TSetResult SetWithClass(TFFOptions& options, const AVClass* cls, bool generic,
                        std::initializer_list<TOptionContext> contexts,
                        const TTranslatedOption& option, Applies applies)
{
    const AVOption* o = FindOwnOption(cls, option.Name);
    if (!o)
        return TSetResult::NotFound;
    const int flags = TreatedFlags(option.Name, o->flags);
    const TClassInstance instance(cls);
    std::vector<std::pair<TOptionContext, std::string>> accepted;
    for (TOptionContext c : contexts) {
        if (!applies(c, flags))
            continue;
        std::string value = JoinedValue(options, c, option);
        void* object = generic ? options.scratch->Object(c) : nullptr;
        if (!instance.Accepts(*o, value) ||
            (generic && (!object || ffapi::av_opt_set(object, o->name, value.c_str(), 0) < 0)))
            return TSetResult::Refused;
        accepted.emplace_back(c, std::move(value));
    }
    if (accepted.empty())
        return TSetResult::NotFound;
    for (auto& [c, value] : accepted)
        Keep(options, c, option.Name, value, flags);
    return TSetResult::Set;
}

// Tries the option as one the contexts have themselves, then as a private
// option of one of the class's children (a codec's or muxer's); a value one
// child refuses may suit another.
template <typename Applies>
TSetResult SetOnContexts(TFFOptions& options, const AVClass* genericClass,
                         std::initializer_list<TOptionContext> contexts,
                         const TTranslatedOption& option, Applies applies)
{
    TSetResult result = SetWithClass(options, genericClass, true, contexts, option, applies);
    bool refused = result == TSetResult::Refused;
    void* iter = nullptr;
    while (result != TSetResult::Set) {
        const AVClass* child = ffapi::av_opt_child_class_iterate(genericClass, &iter);
        if (!child)
            return refused ? TSetResult::Refused : TSetResult::NotFound;
        result = SetWithClass(options, child, false, contexts, option, applies);
        refused = refused || result == TSetResult::Refused;
    }
    return result;
}

constexpr std::initializer_list<TOptionContext> CodecContexts{ocVideo, ocAudio, ocData, ocSubtitle,
                                                              ocAttachment};

TSetResult SetOnCodecsByFlags(TFFOptions& options, const TTranslatedOption& option)
{
    return SetOnContexts(options, ffapi::avcodec_get_class(), CodecContexts, option,
                         [](TOptionContext c, int flags) {
                             return (flags & MediaTypeMasks[c]) == MediaTypeMasks[c];
                         });
}

TSetResult SetOnOne(TFFOptions& options, const AVClass* cls, TOptionContext context,
                    const TTranslatedOption& option)
{
    return SetOnContexts(options, cls, {context}, option, [](TOptionContext, int) { return true; });
}

// One option as the libraries name it. On success name becomes the name the
// context knows it by (without a media-type letter).
TSetResult SetOne(TFFOptions& options, TTranslatedOption& option)
{
    TSetResult result = SetOnCodecsByFlags(options, option);
    if (result == TSetResult::NotFound)
        result = SetOnOne(options, ffapi::avformat_get_class(), ocFormat, option);
    if (result == TSetResult::NotFound)
        result = SetOnOne(options, ffapi::sws_get_class(), ocScaler, option);
    if (result == TSetResult::NotFound && option.Name.size() > 1) {
        TOptionContext byLetter = ocVideo;
        bool prefixed = true;
        switch (option.Name[0]) {
        case 'a':
            byLetter = ocAudio;
            break;
        case 'v':
            byLetter = ocVideo;
            break;
        case 's':
            byLetter = ocSubtitle;
            break;
        default:
            prefixed = false;
        }
        if (prefixed) {
            TTranslatedOption rest{option.Name.substr(1), option.Value, option.Join};
            result = SetOnOne(options, ffapi::avcodec_get_class(), byLetter, rest);
            if (result != TSetResult::NotFound)
                option.Name = rest.Name;
        }
    }
    return result;
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void InitFFOptions(TFFOptions& options)
{
    options.opt_names.clear();
    for (auto& v : options.values)
        v.clear();
    options.scratch.reset();
}

bool AllocFFOptions(TFFOptions& options, int swsFlags)
{
    InitFFOptions(options);
    auto scratch = std::unique_ptr<TScratchContexts, TScratchContextsDeleter>(new TScratchContexts);
    for (auto& codec : scratch->codec) {
        codec.reset(ffapi::avcodec_alloc_context3(nullptr));
        if (!codec)
            return false;
    }
    scratch->format.reset(ffapi::avformat_alloc_context());
    if (!scratch->format)
        return false;
    scratch->swsFlags = swsFlags;
    options.scratch = std::move(scratch);
    return true;
}

void FreeFFOptions(TFFOptions& options)
{
    InitFFOptions(options);
}

bool SetFFOption(TFFOptions& options, const std::string& name, const std::string& value)
{
    if (!options.scratch || IsBlank(name) || IsBlank(value))
        return false;

    std::vector<TTranslatedOption> parts;
    if (auto translated = TranslateOption(name, value))
        parts = std::move(*translated);
    else
        parts.push_back({name, value, 0});

    for (TTranslatedOption& part : parts) {
        const TSetResult result = SetOne(options, part);
        if (result == TSetResult::Refused)
            ffapi::av_log(nullptr, AV_LOG_ERROR, "Invalid value \"%s\" for option \"%s\"\n",
                          part.Value.c_str(), part.Name.c_str());
        if (result != TSetResult::Set)
            return false;
        options.opt_names.push_back(part.Name);
    }
    // Debug output asked of the codecs or formats shows only at the debug level.
    if (options.scratch->codec[ocVideo]->debug != 0 || options.scratch->format->debug != 0)
        GetFFLogger().SetLogLevel(llDebug);
    return true;
}

void ApplyFFOptions(const TFFOptions& options, TOptionContext source, AVDictionary** dest,
                    int flags)
{
    for (const std::string& name : options.opt_names) {
        const TFFOptionValue* held = FindValue(options.values[source], name);
        if (held && (held->Flags & flags) == flags)
            ffapi::av_dict_set(dest, held->Name.c_str(), held->Value.c_str(), 0);
    }
}

const TFFOptionValue* FindFFOptionValue(const TFFOptions& options, TOptionContext context,
                                        const std::string& name)
{
    return FindValue(options.values[context], name);
}

bool GetFFOptionInt(const TFFOptions& options, TOptionContext context, const char* name,
                    int64_t& value)
{
    void* object = options.scratch ? options.scratch->Object(context) : nullptr;
    return object && ffapi::av_opt_get_int(object, name, 0, &value) >= 0;
}
