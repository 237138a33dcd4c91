/*
 * Builds the built-in libx264 presets as "name=value" text. Each general preset is a TX264Settings
 * record that overrides only the fields where it differs from Default. Lines renders a record in
 * one fixed line order, and Lossless and FirstPass derive their variants from the same records.
 * MakePresets runs once, on the first call to BuiltinPresets, and FindBuiltinPreset searches the
 * result linearly.
 */
#include "engine/options/Presets.h"

#include <array>
#include <vector>

namespace {

// The settings in which the general libx264 presets differ.
struct TX264Settings {
    // The initial values are Default's; every other record names only the fields it changes, and
    // the rest keep these values.
    int coder = 1;
    int bf = 3;
    int refs = 3;
    int subq = 7;
    const char* me_method = "hex";
    int me_range = 16;
    int trellis = 1;
    int b_strategy = 1;
    int directpred = 1;
    int wpredp = 2;
    const char* flags = "+loop";
    int sc_threshold = 40;
    const char* flags2 = "+mixed_refs+wpred+dct8x8+fastpskip";
};

const TX264Settings Default{};
// Differs from Default only by the leading +bpyramid token.
const TX264Settings Medium{.flags2 = "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip"};
const TX264Settings UltraFast{.coder = 0,
                              .bf = 0,
                              .refs = 1,
                              .subq = 0,
                              .me_method = "dia",
                              .trellis = 0,
                              .b_strategy = 0,
                              .wpredp = 0,
                              .flags = "-loop",
                              .sc_threshold = 0};
const TX264Settings SuperFast{.refs = 1, .subq = 1, .me_method = "dia", .trellis = 0, .wpredp = 0};
const TX264Settings VeryFast{.refs = 1, .subq = 2, .trellis = 0, .wpredp = 0};
const TX264Settings Faster{.refs = 2, .subq = 4, .wpredp = 1};
const TX264Settings Fast{.refs = 2, .subq = 6};
const TX264Settings Slow{
    .refs = 5, .subq = 8, .me_method = "umh", .b_strategy = 2, .directpred = 3};
const TX264Settings Slower{
    .refs = 8, .subq = 9, .me_method = "umh", .trellis = 2, .b_strategy = 2, .directpred = 3};
const TX264Settings VerySlow{.bf = 8,
                             .refs = 16,
                             .subq = 10,
                             .me_method = "umh",
                             .me_range = 24,
                             .trellis = 2,
                             .b_strategy = 2,
                             .directpred = 3};
const TX264Settings Placebo{.bf = 16,
                            .refs = 16,
                            .subq = 10,
                            .me_method = "tesa",
                            .me_range = 24,
                            .trellis = 2,
                            .b_strategy = 2,
                            .directpred = 3};

// A first pass of a preset: cheaper analysis, the same frame structure.
TX264Settings FirstPass(TX264Settings ASettings, int ASubq)
{
    // ASettings is taken by value, so the named record stays unchanged. Resetting flags2 to
    // Default's drops Medium's +bpyramid from medium_firstpass, while bf, coder, flags and the
    // other fields stay as in the preset.
    ASettings.refs = 1;
    ASettings.subq = ASubq;
    ASettings.me_method = "dia";
    ASettings.trellis = 0;
    ASettings.flags2 = Default.flags2;
    return ASettings;
}

// Which lines a preset of the general form leaves out.
struct TOmit {
    // One flag covers two lines: true leaves out both the bf line and the trellis line.
    bool BFramesAndTrellis = false;
    bool Refs = false;
    bool WPredP = false;
};

// Renders 16 fixed lines and then bf, refs, directpred, trellis, flags2 and wpredp in that order.
// For example, Lines(Default) starts "coder=1\nflags=+loop" and ends
// "flags2=+mixed_refs+wpred+dct8x8+fastpskip\nwpredp=2".
std::string Lines(const TX264Settings& ASettings, TOmit AOmit = {})
{
    const auto n = [](int AValue) { return std::to_string(AValue); };
    std::vector<std::string> lines{
        "coder=" + n(ASettings.coder),
        std::string("flags=") + ASettings.flags,
        "cmp=+chroma",
        "partitions=+parti8x8+parti4x4+partp8x8+partb8x8",
        std::string("me_method=") + ASettings.me_method,
        "subq=" + n(ASettings.subq),
        "me_range=" + n(ASettings.me_range),
        "g=250",
        "keyint_min=25",
        "sc_threshold=" + n(ASettings.sc_threshold),
        "i_qfactor=0.71",
        "b_strategy=" + n(ASettings.b_strategy),
        "qcomp=0.6",
        "qmin=10",
        "qmax=51",
        "qdiff=4",
    };
    // The optional lines are pushed between the fixed ones, so directpred always lands between
    // refs and trellis.
    if (!AOmit.BFramesAndTrellis)
        lines.push_back("bf=" + n(ASettings.bf));
    if (!AOmit.Refs)
        lines.push_back("refs=" + n(ASettings.refs));
    lines.push_back("directpred=" + n(ASettings.directpred));
    if (!AOmit.BFramesAndTrellis)
        lines.push_back("trellis=" + n(ASettings.trellis));
    lines.push_back(std::string("flags2=") + ASettings.flags2);
    if (!AOmit.WPredP)
        lines.push_back("wpredp=" + n(ASettings.wpredp));
    // Puts a line feed only between lines, so the text has no trailing line feed.
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Always leaves out bf and trellis, and appends "cqp=0" as the last line. The option translation
// table maps cqp to qp. For example, Lossless(UltraFast, false, false) has no bf, refs, trellis or
// wpredp line.
std::string Lossless(const TX264Settings& ASettings, bool ARefs, bool AWPredP = true)
{
    return Lines(ASettings, {.BFramesAndTrellis = true, .Refs = !ARefs, .WPredP = !AWPredP}) +
           "\ncqp=0";
}

// Names are in ASCII order; FindBuiltinPreset returns the first match. The baseline, ipod and main
// presets are literal texts, and several names render the Default record unchanged.
std::vector<TOptionsPreset> MakePresets()
{
    return {
        {"libx264-baseline", "coder=0\nbf=0\nflags2=-wpred-dct8x8\nwpredp=0"},
        {"libx264-default", Lines(Default)},
        {"libx264-fast", Lines(Fast)},
        {"libx264-fast_firstpass", Lines(FirstPass(Fast, 2))},
        {"libx264-faster", Lines(Faster)},
        {"libx264-faster_firstpass", Lines(FirstPass(Faster, 2))},
        {"libx264-fastfirstpass", Lines(Default)},
        {"libx264-hq", Lines(Default)},
        {"libx264-ipod320", "coder=0\nbf=0\nflags2=-wpred-dct8x8\nlevel=13\nmaxrate="
                            "768000\nbufsize=3000000\nwpredp=0"},
        {"libx264-ipod640", "coder=0\nbf=0\nrefs=1\nflags2=-wpred-dct8x8\nlevel=30\nmaxrate="
                            "10000000\nbufsize=10000000\nwpredp=0"},
        {"libx264-lossless_fast", Lossless(Fast, false)},
        {"libx264-lossless_max", Lossless(Default, true)},
        {"libx264-lossless_medium", Lossless(Medium, false)},
        {"libx264-lossless_slow", Lossless(Slow, true)},
        {"libx264-lossless_slower", Lossless(Slower, true)},
        {"libx264-lossless_ultrafast", Lossless(UltraFast, false, false)},
        {"libx264-main", "flags2=-dct8x8"},
        {"libx264-max", Lines(Default)},
        {"libx264-medium", Lines(Medium)},
        {"libx264-medium_firstpass", Lines(FirstPass(Medium, 2))},
        {"libx264-normal", Lines(Default)},
        {"libx264-placebo", Lines(Placebo)},
        {"libx264-placebo_firstpass", Lines(Placebo)},
        {"libx264-slow", Lines(Slow)},
        {"libx264-slow_firstpass", Lines(FirstPass(Slow, 2))},
        {"libx264-slower", Lines(Slower)},
        {"libx264-slower_firstpass", Lines(FirstPass(Slower, 2))},
        {"libx264-slowfirstpass", Lines(Default)},
        {"libx264-superfast", Lines(SuperFast)},
        {"libx264-superfast_firstpass", Lines(FirstPass(SuperFast, 1))},
        {"libx264-ultrafast", Lines(UltraFast)},
        {"libx264-ultrafast_firstpass", Lines(FirstPass(UltraFast, 0))},
        {"libx264-veryfast", Lines(VeryFast)},
        {"libx264-veryfast_firstpass", Lines(FirstPass(VeryFast, 2))},
        {"libx264-veryslow", Lines(VerySlow)},
        {"libx264-veryslow_firstpass", Lines(FirstPass(VerySlow, 2))},
    };
}

// Folds only the letters A to Z, with no dependence on the locale; every other byte, including
// bytes of 0x80 and above, is returned unchanged.
char LowerAscii(char AChar)
{
    return AChar >= 'A' && AChar <= 'Z' ? static_cast<char>(AChar - 'A' + 'a') : AChar;
}

// The length check comes first, so the loop never indexes past the shorter view.
bool SameIgnoringCase(std::string_view AFirst, std::string_view ASecond)
{
    if (AFirst.size() != ASecond.size())
        return false;
    for (size_t i = 0; i < AFirst.size(); ++i)
        if (LowerAscii(AFirst[i]) != LowerAscii(ASecond[i]))
            return false;
    return true;
}

}  // namespace

std::span<const TOptionsPreset> BuiltinPresets()
{
    // The function-local static is built once, on the first call, and its initialization is
    // thread-safe under C++11. The returned span refers to this vector and stays valid for the
    // rest of the program.
    static const std::vector<TOptionsPreset> presets = MakePresets();
    return presets;
}

std::string FindBuiltinPreset(std::string_view AName)
{
    for (const TOptionsPreset& preset : BuiltinPresets())
        if (SameIgnoringCase(preset.Name, AName))
            return preset.Value;
    // An empty result means no match; none of the built-in values is empty.
    return {};
}

std::string TrimText(std::string_view AText)
{
    // Every byte up to 0x20 counts as blank, which covers control characters and the space. The
    // cast keeps bytes of 0x80 and above, which would be negative as a signed char, from counting
    // as blank.
    const auto blank = [](char AChar) { return static_cast<unsigned char>(AChar) <= ' '; };
    size_t begin = 0, end = AText.size();
    while (begin < end && blank(AText[begin]))
        ++begin;
    // The end > begin guard makes an all-blank text give an empty string rather than underflowing
    // end.
    while (end > begin && blank(AText[end - 1]))
        --end;
    return std::string(AText.substr(begin, end - begin));
}
