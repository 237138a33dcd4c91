#pragma once
// Applying an entry's encoder settings to the working parameters
// (Button5Click of both format panels, without the controls).

#include "catalogue/CatalogueView.h"
#include "catalogue/OutputName.h"
#include "catalogue/SettingsRows.h"
#include "catalogue/WorkingParameters.h"

#include <string_view>

// Assigns the row's values; a left field keeps its value.
void ApplySettingsRow(const TSettingsRow& row, TWorkingParameters& params);

// Sets All_Trant_Number, the working parameters and Video_OutPutFileName for
// the entry of key, as the panel does it: the main window resets first, the
// hidden form does not. Video_DisableVideo is False unless the row sets it. The output name is
// the input (Video_AddFileName) in outputFolder with the row's extension, made
// unique unless overwrite is on; a key without a row keeps the current output
// name's file name and only moves it into outputFolder and numbers it.
void ApplyEntrySettings(const TCatalogueView& view, int key, std::string_view outputFolder,
                        bool overwrite, TWorkingParameters& params,
                        const TFileExists& exists = FileExistsOnDisk);
