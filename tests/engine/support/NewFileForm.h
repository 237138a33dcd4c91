#pragma once
// The form of the new files that outputs are written to, for the life of a
// guard: hidden names only, as on a file system that cannot hold a file
// without a name, or the usual form.

#include "engine/common/OutputReplacement.h"

class TNewFileForm {
public:
    explicit TNewFileForm(bool AHiddenNamesOnly) { UseHiddenNamesOnly(AHiddenNamesOnly); }
    ~TNewFileForm() { UseHiddenNamesOnly(false); }
    TNewFileForm(const TNewFileForm&) = delete;
    TNewFileForm& operator=(const TNewFileForm&) = delete;
};

// Both forms, for a loop over them.
inline constexpr bool NewFileForms[] = {false, true};

inline const char* NewFileFormName(bool AHiddenNamesOnly)
{
    return AHiddenNamesOnly ? "under a hidden name" : "without a name";
}
