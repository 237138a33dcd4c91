/*
 * Resets the working parameters while keeping the added file's path and catalogue key, and stores
 * a new key.
 */
#include "catalogue/WorkingParameters.h"

#include <utility>

void ResetWorkingParameters(TWorkingParameters& params)
{
    // Taken out before the whole-struct assignment wipes it.
    std::string addFileName = std::move(params.Video_AddFileName);
    const int key = params.All_Trant_Number;
    params = TWorkingParameters{};
    params.Video_AddFileName = std::move(addFileName);
    params.All_Trant_Number = key;
}

void StoreCatalogueKey(int key, TWorkingParameters& params)
{
    params.All_Trant_Number = key;
    params.Video_DisableVideo = false;
}
