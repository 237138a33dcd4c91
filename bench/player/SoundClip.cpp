/*
 * Builds a recipe with one Vorbis tone of ASeconds, creates the folder, and writes the clip under
 * a name carrying its length, such as tone_10s.ogg.
 */
#include "bench/player/SoundClip.h"

#include <filesystem>

#include "bench/support/BenchClips.h"
#include "tests/fixtures/ClipWriter.h"

std::string MakeSoundClip(const std::string& AFolder, int ASeconds)
{
    fixtures::ClipRecipe recipe;
    recipe.audio.push_back(BenchTone("libvorbis", ASeconds));
    std::filesystem::create_directories(AFolder);
    const std::string name = "tone_" + std::to_string(ASeconds) + "s.ogg";
    const std::string path = AFolder + "/" + name;
    fixtures::WriteClip(recipe, name, path);
    return path;
}
