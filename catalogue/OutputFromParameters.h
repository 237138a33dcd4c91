#pragma once
// An added file's output options, filled from the working parameters.

#include "catalogue/WorkingParameters.h"
#include "engine/component/ConvertRecords.h"

// A record at its defaults with the working parameters' settings; values
// that mean "not set" ("", "AUTO", -1000, -2000) keep the default. FileName
// stays empty for SetOutputFile to fill; the times stay unset.
TOutputOptions OutputOptionsFromParameters(const TWorkingParameters& params);
