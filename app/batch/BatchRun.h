#pragma once
// What one batch run made of each row: the percent it showed, how its task
// ended, and whether the user stopped the run; and what the end of a run
// does with that. Main thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/OptionSettings.h"
#include "engine/component/ConvertRecords.h"

enum class TRowOutcome {
    roRunning,   // no end reported yet
    roWritten,   // finished, and its output file was written
    roNoOutput,  // finished, yet no new file stands at its output name
    roFailed,    // the engine reported an error
    roStopped,   // ended by a stop before its end
};

// The file at a row's output name once its task ended.
struct TOnDisk {
    std::uintmax_t Size = 0;
    bool AsBefore = false;  // the file that was there when the run began
};

// What the progress cell, the hint and the size cell of a row say once its
// task ended.
struct TOutcomeTexts {
    std::string Progress;
    std::string Hint;
    int HintKind = 0;  // the failure's code (TTerminateInfo::ExceptionCode)
    // The bytes the size cell shows; none: it shows nothing.
    std::optional<std::uintmax_t> Size;
};
// The engine's message is the hint of a failed row; a stopped row whose
// output name still holds the file it had before says so. The size is that
// of the file the output's name holds (after a stop, the part converted or
// the file kept), and 0 for a failed task, which leaves nothing it wrote
// (the file kept is not what it converted).
TOutcomeTexts OutcomeTexts(TRowOutcome outcome, const TTerminateInfo& info,
                           const std::optional<TOnDisk>& onDisk = std::nullopt);

class TBatchRun {
public:
    // A run begins, with the output file of each row.
    void Begin(const std::vector<std::string>& targets);
    // The user stopped the run.
    void MarkStopped() { FStopped = true; }
    bool Stopped() const { return FStopped; }

    // The percent a row shows for a report: never below what it showed
    // before in this run. None when neither knows one.
    std::optional<int> Advance(int row, std::optional<int> percent);
    // The row's task ended. A finished task counts as written when its
    // output file is there with bytes, and is not the file as it was at
    // the beginning of the run.
    TRowOutcome End(int row, const TTerminateInfo& info);
    // Some row of this run wrote its output file.
    bool WroteAny() const;
    // What stands at the row's output name since its task ended: none when
    // nothing does (or the task has not ended).
    std::optional<TOnDisk> OnDisk(int row) const;

private:
    struct TFileStamp {
        bool Exists = false;
        std::uintmax_t Size = 0;
        std::filesystem::file_time_type Time;
        bool operator==(const TFileStamp&) const = default;
    };
    static TFileStamp StampOf(const std::string& path);

    struct TRow {
        std::string Target;
        TFileStamp Before;
        TFileStamp After;  // once the task ended
        std::optional<int> Percent;
        TRowOutcome Outcome = TRowOutcome::roRunning;
    };
    std::vector<TRow> FRows;
    bool FStopped = false;
};

// The after-done action the end of a run does, if any: none when a run that
// was not stopped wrote no file (each task failed or had nothing to write),
// and no power-off after the user's Stop.
std::optional<TAfterDone> AfterDoneAction(TAfterDone chosen, bool stopped, bool wroteAny);
