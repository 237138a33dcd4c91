// Every encoder and container the catalogue names must exist in the FFmpeg
// libraries installed here, with the encoder aliases the engine applies.

#include "catalogue/CatalogueView.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <map>
#include <string>
#include <vector>

namespace {

// Encoders Debian's build lacks, resolved by the engine to these.
std::string Alias(std::string_view name)
{
    if (name == "libfaac")
        return "aac";
    if (name == "libamr_nb")
        return "libopencore_amrnb";
    return std::string(name);
}

// The three entry points the check needs, bound by name. The libraries stay
// loaded for the rest of the process, as they do in the program (unloading
// them would also hide their start-up allocations from the leak checker).
struct MediaLibraries {
    MediaLibraries()
    {
        if (void* codec = dlopen("libavcodec.so.59", RTLD_NOW | RTLD_LOCAL)) {
            FindEncoderByName = reinterpret_cast<decltype(&avcodec_find_encoder_by_name)>(
                dlsym(codec, "avcodec_find_encoder_by_name"));
            FindEncoder = reinterpret_cast<decltype(&avcodec_find_encoder)>(
                dlsym(codec, "avcodec_find_encoder"));
        }
        if (void* format = dlopen("libavformat.so.59", RTLD_NOW | RTLD_LOCAL))
            GuessFormat =
                reinterpret_cast<decltype(&av_guess_format)>(dlsym(format, "av_guess_format"));
        if (const char* error = dlerror())
            Error = error;
    }

    bool Loaded() const { return FindEncoderByName && FindEncoder && GuessFormat; }

    decltype(&avcodec_find_encoder_by_name) FindEncoderByName = nullptr;
    decltype(&avcodec_find_encoder) FindEncoder = nullptr;
    decltype(&av_guess_format) GuessFormat = nullptr;
    std::string Error;  // the loader's last complaint, if any
};

// What of one entry does not resolve, e.g. "video msmpeg4v1"; empty when all does.
std::vector<std::string> Unresolved(const MediaLibraries& av, const TSettingsRow& row)
{
    std::vector<std::string> missing;
    const std::string probeName = "probe" + std::string(row.OutputExt);
    const AVOutputFormat* container = av.GuessFormat(nullptr, probeName.c_str(), nullptr);
    if (!container)
        missing.push_back("container " + std::string(row.OutputExt));
    if (row.TargetType && !row.TargetType->empty()) {
        // A target type picks its own muxer and its default codecs.
        container = av.GuessFormat(std::string(*row.TargetType).c_str(), nullptr, nullptr);
        if (!container)
            missing.push_back("target " + std::string(*row.TargetType));
    }

    auto check = [&](const TSettingText& codec, AVCodecID fallback, const char* what) {
        if (codec && !codec->empty()) {
            if (!av.FindEncoderByName(Alias(*codec).c_str()))
                missing.push_back(std::string(what) + " " + std::string(*codec));
        } else if (container && !av.FindEncoder(fallback)) {
            missing.push_back(std::string(what) + " default of " + container->name);
        }
    };
    check(row.AudioCodec, container ? container->audio_codec : AV_CODEC_ID_NONE, "audio");
    if (!(row.DisableVideo && *row.DisableVideo))
        check(row.VideoCodec, container ? container->video_codec : AV_CODEC_ID_NONE, "video");
    return missing;
}

std::map<int, std::vector<std::string>> UnresolvedEntries(const MediaLibraries& av,
                                                          const TCatalogueView& view)
{
    std::map<int, std::vector<std::string>> result;
    for (const TCategoryItem& category : view.Categories())
        for (const TFormatEntry& entry : category.Entries) {
            const TSettingsRow* row = view.FindSettingsRow(entry.Key);
            if (!row) {
                result[entry.Key].push_back("no settings row");
                continue;
            }
            auto missing = Unresolved(av, *row);
            if (!missing.empty())
                result[entry.Key] = std::move(missing);
        }
    return result;
}

TEST(FFmpegResolve, EveryMainWindowEntryResolves)
{
    const MediaLibraries av;
    ASSERT_TRUE(av.Loaded()) << av.Error;
    EXPECT_EQ(UnresolvedEntries(av, MainCatalogue()), (std::map<int, std::vector<std::string>>{}));
}

TEST(FFmpegResolve, HiddenFormLacksOnlyTheFirstMicrosoftMpeg4Encoder)
{
    const MediaLibraries av;
    ASSERT_TRUE(av.Loaded()) << av.Error;
    const std::map<int, std::vector<std::string>> expected = {{909, {"video msmpeg4v1"}}};
    EXPECT_EQ(UnresolvedEntries(av, HiddenCatalogue()), expected);
}

}  // namespace
