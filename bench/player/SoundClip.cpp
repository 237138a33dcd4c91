#include "bench/player/SoundClip.h"

#include <filesystem>

#include "bench/convert/BenchTargets.h"
#include "tests/fixtures/ClipWriter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

std::string MakeSoundClip(const std::string& AFolder, int ASeconds)
{
    fixtures::ClipRecipe recipe;
    recipe.audio.push_back({"libvorbis",
                            BenchSampleRate,
                            AV_CH_LAYOUT_STEREO,
                            {440, 660},
                            0.5,
                            0,
                            double(ASeconds),
                            128000});
    std::filesystem::create_directories(AFolder);
    const std::string name = "tone_" + std::to_string(ASeconds) + "s.ogg";
    const std::string path = AFolder + "/" + name;
    fixtures::WriteClip(recipe, name, path);
    return path;
}
