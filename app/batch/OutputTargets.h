#pragma once
// The output file of every row, decided at Start in the output folder of
// that moment. Renaming: a name already on disk or already given to an
// earlier row gets the first free number. Overwriting: two rows on one
// target, or a target that is a row's input, cannot both be honoured.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/OutputName.h"

struct TRowFiles {
    std::string Input;       // the row's caption
    std::string OutputName;  // sub-item 2, a name without folder
};

struct TOutputConflict {
    enum class TKind {
        SameTarget,     // two rows, one output
        TargetIsInput,  // a row's output would overwrite a row's input
    };
    TKind Kind;
    std::string Target;
    std::string Input;       // the row writing Target
    std::string OtherInput;  // the other row writing Target, or the input it hits
};

struct TOutputPlan {
    std::vector<std::string> Targets;  // full paths, one per row; none on a conflict
    std::optional<TOutputConflict> Conflict;
};

TOutputPlan PlanOutputs(const std::vector<TRowFiles>& rows, const std::string& folder,
                        bool overwrite, const TFileExists& exists = FileExistsOnDisk);
