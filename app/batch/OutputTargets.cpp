#include "app/batch/OutputTargets.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace {

// One spelling per file: "." and "..", doubled slashes and links resolved as
// far as the path exists.
std::string Identity(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
}

}  // namespace

TOutputPlan PlanOutputs(const std::vector<TRowFiles>& rows, const std::string& folder,
                        bool overwrite, const TFileExists& exists)
{
    TOutputPlan plan;
    if (!overwrite) {
        std::set<std::string> given;
        const TFileExists taken = [&](const std::string& path) {
            return exists(path) || given.count(Identity(path)) > 0;
        };
        for (const TRowFiles& row : rows) {
            plan.Targets.push_back(UniqueOutputFileName(folder, row.OutputName, false, taken));
            given.insert(Identity(plan.Targets.back()));
        }
        return plan;
    }

    std::map<std::string, size_t> inputs;  // identity -> first row reading it
    for (size_t i = 0; i < rows.size(); ++i)
        inputs.emplace(Identity(rows[i].Input), i);
    std::map<std::string, size_t> writers;  // identity -> row writing it
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string target = UniqueOutputFileName(folder, rows[i].OutputName, true, exists);
        const std::string identity = Identity(target);
        if (const auto input = inputs.find(identity); input != inputs.end()) {
            plan.Conflict = TOutputConflict{TOutputConflict::TKind::TargetIsInput, target,
                                            rows[i].Input, rows[input->second].Input};
            plan.Targets.clear();
            return plan;
        }
        if (const auto [writer, added] = writers.emplace(identity, i); !added) {
            plan.Conflict = TOutputConflict{TOutputConflict::TKind::SameTarget, target,
                                            rows[writer->second].Input, rows[i].Input};
            plan.Targets.clear();
            return plan;
        }
        plan.Targets.push_back(target);
    }
    return plan;
}
