/*
 * Makes the benchmark's media files once per folder and reuses them on later runs. Each Make
 * function builds a fixtures recipe (H.264 video with an AAC tone, or an MP3 tone alone) and hands
 * it with a file name to KeepOrWrite. KeepOrWrite only encodes when no file of that name exists.
 * Names carry the length and, for single clips, the picture size, so a kept file matches the
 * parameters asked for. LinkedNames gives one clip many input paths without copying its data where
 * the file system allows it.
 */
#include "bench/support/BenchClips.h"

#include <filesystem>

#include "bench/convert/BenchTargets.h"
#include "tests/fixtures/ClipWriter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

fixtures::AudioRecipe BenchTone(const char* AEncoder, int ASeconds)
{
    return {AEncoder,         BenchSampleRate, AV_CH_LAYOUT_STEREO, {440, 660}, 0.5, 0,
            double(ASeconds), 128000};
}

namespace {

fixtures::ClipRecipe BenchRecipe(int AWidth, int AHeight, int ASeconds)
{
    fixtures::ClipRecipe recipe;
    // The frame count is rate times length: at 25 fps a 4 s clip has 100 frames.
    recipe.video = fixtures::VideoRecipe{"libx264",
                                         AV_PIX_FMT_YUV420P,
                                         AWidth,
                                         AHeight,
                                         {BenchFrameRate, 1},
                                         BenchFrameRate * ASeconds,
                                         2,
                                         {1, 1},
                                         0};
    recipe.audio.push_back(BenchTone("aac", ASeconds));
    return recipe;
}

// Writes the clip under a temporary name first, so that a clip cut short
// is never taken for a made one.
std::string KeepOrWrite(const fixtures::ClipRecipe& ARecipe, const std::string& AFolder,
                        const std::string& AName)
{
    std::filesystem::create_directories(AFolder);
    const std::string path = AFolder + "/" + AName;
    // Only the name is checked: a file already there is kept whatever it holds.
    if (!std::filesystem::exists(path)) {
        const std::string partial = path + ".part";
        fixtures::WriteClip(ARecipe, AName, partial);
        std::filesystem::rename(partial, path);
    }
    return path;
}

}  // namespace

std::vector<std::string> MakeBenchClips(const std::string& AFolder, int ACount, int ASeconds)
{
    const fixtures::ClipRecipe recipe = BenchRecipe(BenchWidth, BenchHeight, ASeconds);
    std::vector<std::string> paths;
    // The length is in the name, so clips of another length are not reused.
    for (int i = 0; i < ACount; ++i)
        paths.push_back(
            KeepOrWrite(recipe, AFolder,
                        "clip" + std::to_string(i) + "_" + std::to_string(ASeconds) + "s.mp4"));
    return paths;
}

std::string MakeBenchClip(const std::string& AFolder, int AWidth, int AHeight, int ASeconds)
{
    return KeepOrWrite(BenchRecipe(AWidth, AHeight, ASeconds), AFolder,
                       "clip_" + std::to_string(AWidth) + "x" + std::to_string(AHeight) + "_" +
                           std::to_string(ASeconds) + "s.mp4");
}

std::string MakeBenchSound(const std::string& AFolder, int ASeconds)
{
    // This recipe has no video, only the one audio track.
    fixtures::ClipRecipe recipe;
    recipe.audio.push_back(BenchTone("libmp3lame", ASeconds));
    return KeepOrWrite(recipe, AFolder, "sound_" + std::to_string(ASeconds) + "s.mp3");
}

std::vector<std::string> LinkedNames(const std::string& AFolder, const std::string& AClip,
                                     int ACount)
{
    std::filesystem::create_directories(AFolder);
    std::vector<std::string> names;
    for (int i = 0; i < ACount; ++i) {
        const std::string name = AFolder + "/in" + std::to_string(i) + ".mp4";
        if (!std::filesystem::exists(name)) {
            std::error_code ec;
            // The error_code form does not throw; when linking fails, e.g. across devices,
            // copy_file is used instead, and it throws if it fails too.
            std::filesystem::create_hard_link(AClip, name, ec);
            if (ec)
                std::filesystem::copy_file(AClip, name);
        }
        names.push_back(name);
    }
    return names;
}
