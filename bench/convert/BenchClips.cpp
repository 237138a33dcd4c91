/*
 * Makes the benchmark's MP4 input clips, each with H.264 video and AAC stereo audio built from one
 * shared recipe. A clip is written only when its file is missing, so later runs reuse clips of the
 * same count and length.
 */
#include "bench/convert/BenchClips.h"

#include <filesystem>

#include "bench/convert/BenchTargets.h"
#include "tests/fixtures/ClipWriter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

std::vector<std::string> MakeBenchClips(const std::string& AFolder, int ACount, int ASeconds)
{
    std::filesystem::create_directories(AFolder);
    fixtures::ClipRecipe recipe;
    // The frame count is rate times seconds: at 30 fps and 10 s that is 300 frames.
    recipe.video = fixtures::VideoRecipe{"libx264",
                                         AV_PIX_FMT_YUV420P,
                                         BenchWidth,
                                         BenchHeight,
                                         {BenchFrameRate, 1},
                                         BenchFrameRate * ASeconds,
                                         2,
                                         {1, 1},
                                         0};
    recipe.audio.push_back({"aac",
                            BenchSampleRate,
                            AV_CH_LAYOUT_STEREO,
                            {440, 660},
                            0.5,
                            0,
                            double(ASeconds),
                            128000});
    std::vector<std::string> paths;
    for (int i = 0; i < ACount; ++i) {
        // The length is in the name, so clips of another length are not reused.
        const std::string name =
            "clip" + std::to_string(i) + "_" + std::to_string(ASeconds) + "s.mp4";
        const std::string path = AFolder + "/" + name;
        if (!std::filesystem::exists(path)) {
            // Written under a .part name and renamed only after WriteClip returns, so an
            // interrupted write leaves no file that the exists check would take as finished.
            const std::string partial = path + ".part";
            fixtures::WriteClip(recipe, name, partial);
            std::filesystem::rename(partial, path);
        }
        paths.push_back(path);
    }
    return paths;
}
