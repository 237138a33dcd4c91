#include "catalogue/WorkingParameters.h"

#include <utility>

void ResetWorkingParameters(TWorkingParameters& params)
{
    std::string addFileName = std::move(params.Video_AddFileName);
    params = TWorkingParameters{};
    params.Video_AddFileName = std::move(addFileName);
}
