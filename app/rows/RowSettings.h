#pragma once
// Writing a row's conversion settings (sub-items 10 to 23).

#include "app/rows/RowLayout.h"
#include "catalogue/OptionLists.h"
#include "catalogue/WorkingParameters.h"
#include "engine/component/ConvertRecords.h"

#include <string>

// Button5Click on a format change: the working parameters as the row holds
// them; bit rates in decimal ("-1000" and "-1" included), "True"/"False".
TRowSettings RowSettingsFromParameters(const TWorkingParameters& params);

// An add: sub-items 10 to 20 from the file's output record (an integer left
// at its default shows "-1"), except the extension, which with 21 to 23
// comes from the working parameters.
TRowSettings RowSettingsFromOutputOptions(const TOutputOptions& output,
                                          const TWorkingParameters& params);

// The sub-item an option list's change handler writes: 15 to 20.
TSubItem OptionSubItem(TOptionKind kind);
// That sub-item's text for the list's working parameter.
std::string OptionParameterText(TOptionKind kind, const TWorkingParameters& params);
