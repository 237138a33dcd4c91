/*
 * Decides the output path of every row in one folder and checks the plan. TIdentities gives each
 * path a single spelling, with links and dots resolved, so two spellings of one file compare
 * equal; PlanOutputs compares those spellings. Without overwrite, each name is numbered until it
 * is free both on disk and among earlier rows. With overwrite, the first row whose target is a
 * row's input or an earlier row's target ends the plan with a conflict and no targets.
 */
#include "app/batch/OutputTargets.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// One spelling per file: "." and "..", doubled slashes and links resolved as
// far as the path exists. The rows' files lie in few folders: each folder
// is resolved once, and a name in it that is no link (or nothing yet) is
// its resolution and the name.
class TIdentities {
public:
    std::string Of(const std::string& path)
    {
        const fs::path given(path);
        const fs::path leaf = given.filename();
        struct stat st {};
        // An empty leaf (a trailing slash), "." or ".." changes the folder itself, so such a path
        // is resolved whole.
        const bool plainLeaf = !leaf.empty() && leaf != "." && leaf != "..";
        // lstat does not follow the leaf. A link is resolved whole, a missing leaf may join its
        // folder's resolution, and any other lstat failure resolves whole.
        const bool noLink =
            ::lstat(path.c_str(), &st) == 0 ? !S_ISLNK(st.st_mode) : errno == ENOENT;
        if (!plainLeaf || !noLink || !given.has_parent_path())
            return Resolved(given);
        const std::string folder = given.parent_path().string();
        auto found = FFolders.find(folder);
        if (found == FFolders.end())
            found = FFolders.emplace(folder, fs::path(Resolved(given.parent_path()))).first;
        return (found->second / leaf).string();
    }

private:
    static std::string Resolved(const fs::path& path)
    {
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(path, error);
        // On a file system error only the text is normalized, and links stay unresolved.
        return error ? path.lexically_normal().string() : resolved.string();
    }

    std::map<std::string, fs::path> FFolders;
};

}  // namespace

TOutputPlan PlanOutputs(const std::vector<TRowFiles>& rows, const std::string& folder,
                        bool overwrite, const TFileExists& exists)
{
    TOutputPlan plan;
    TIdentities identities;
    if (!overwrite) {
        std::set<std::string> given;
        const TFileExists taken = [&](const std::string& path) {
            // A name is taken when it exists on disk or when its identity was already handed to an
            // earlier row.
            return exists(path) || given.count(identities.Of(path)) > 0;
        };
        for (const TRowFiles& row : rows) {
            plan.Targets.push_back(UniqueOutputFileName(folder, row.OutputName, false, taken));
            given.insert(identities.Of(plan.Targets.back()));
        }
        return plan;
    }

    std::map<std::string, size_t> inputs;  // identity -> first row reading it
    for (size_t i = 0; i < rows.size(); ++i)
        inputs.emplace(identities.Of(rows[i].Input), i);
    std::map<std::string, size_t> writers;  // identity -> row writing it
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string target = UniqueOutputFileName(folder, rows[i].OutputName, true, exists);
        const std::string identity = identities.Of(target);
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
