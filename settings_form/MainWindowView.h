#pragma once
// What the hidden settings form reaches of the main window and of the
// options dialog. The main window implements it and outlives the form.

#include <QString>

#include "catalogue/WorkingParameters.h"

class IMainWindowView {
public:
    virtual ~IMainWindowView() = default;

    // The main window's working parameters with All_Trant_Number; the form
    // writes them in place.
    virtual TWorkingParameters& WorkingParameters() = 0;
    // The text of the output folder edit, read at the moment of use.
    virtual QString OutputFolderText() const = 0;
    // Whether the options dialog's "直接覆盖输出文件" radio is checked, read at
    // the moment of use.
    virtual bool OverwriteOutputFile() const = 0;
};
