/*
 * Each call goes through the one global loader; loading first sets the loader's search folder, and
 * a failure returns the loader's last error text.
 */
#include "engine/runtime/LibrarySet.h"

bool LibrarySetLoaded(TLibraries libraries)
{
    return GlobalFFmpegLoader().Loaded(libraries);
}

std::optional<std::string> LoadLibrarySet(TLibraries libraries, const std::string& path)
{
    TFFmpegLoader& loader = GlobalFFmpegLoader();
    loader.SetLibraryPath(path);
    if (loader.Load(libraries))
        return std::nullopt;
    return loader.LastErrMsg();
}

void UnloadLibrarySet(TLibraries libraries)
{
    GlobalFFmpegLoader().Unload(libraries);
}
