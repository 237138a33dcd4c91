/*
 * Tracks each row of a batch run through two stamps of its output file, one at Begin and one at
 * End. The compared stamps and the engine's termination info decide the row's outcome and its cell
 * texts. Advance keeps a row's shown percent from falling during a run. AfterDoneAction uses the
 * stop flag and WroteAny to decide whether the chosen action runs.
 */
#include "app/batch/BatchRun.h"

#include <algorithm>
#include <system_error>

TOutcomeTexts OutcomeTexts(TRowOutcome outcome, const TTerminateInfo& info,
                           const std::optional<TOnDisk>& onDisk)
{
    // The size cell gets the size of the file on disk; with no file there, it gets no size.
    const std::optional<std::uintmax_t> size = onDisk ? std::optional(onDisk->Size) : std::nullopt;
    switch (outcome) {
    case TRowOutcome::roRunning:
        break;
    case TRowOutcome::roWritten:
        return {"100%", "", 0, size};
    case TRowOutcome::roNoOutput:
        return {"未生成文件", "转换没有产生数据，未写入输出文件", 0, size};
    case TRowOutcome::roFailed:
        // A failed row shows size 0 rather than none, and its hint kind carries the engine's code.
        return {"失败", info.ExceptionMsg, info.ExceptionCode, 0};
    case TRowOutcome::roStopped:
        return {"已停止", onDisk && onDisk->AsBefore ? "转换已停止，原有的同名文件保留未动" : "", 0,
                size};
    }
    // Reached only for roRunning, which has no texts yet.
    return {};
}

TBatchRun::TFileStamp TBatchRun::StampOf(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    TFileStamp stamp;
    // A missing path, a file that is not regular, or a size or time error all leave Exists false.
    if (!fs::is_regular_file(fs::status(path, error)))
        return stamp;
    stamp.Size = fs::file_size(path, error);
    if (error)
        return stamp;
    stamp.Time = fs::last_write_time(path, error);
    stamp.Exists = !error;
    return stamp;
}

void TBatchRun::Begin(const std::vector<std::string>& targets)
{
    FRows.clear();
    for (const std::string& target : targets)
        FRows.push_back({target, StampOf(target), {}, std::nullopt, TRowOutcome::roRunning});
    FStopped = false;
}

std::optional<int> TBatchRun::Advance(int row, std::optional<int> percent)
{
    // A row out of range keeps no state and simply echoes the report.
    if (row < 0 || row >= static_cast<int>(FRows.size()))
        return percent;
    std::optional<int>& shown = FRows[row].Percent;
    // A missing or lower percent is ignored: after 40, a report of 30 or of none still shows 40.
    if (percent && (!shown || *percent > *shown))
        shown = percent;
    return shown;
}

TRowOutcome TBatchRun::End(int row, const TTerminateInfo& info)
{
    TRowOutcome outcome = TRowOutcome::roWritten;
    // An exception outranks an unfinished end; only a finished task with no error starts out as
    // written.
    if (info.Exception)
        outcome = TRowOutcome::roFailed;
    else if (!info.Finished)
        outcome = TRowOutcome::roStopped;
    if (row < 0 || row >= static_cast<int>(FRows.size()))
        return outcome;
    TRow& entry = FRows[row];
    entry.After = StampOf(entry.Target);
    // A written outcome is downgraded when the file is absent or empty, or its stamp equals the
    // one from Begin, such as an old target left untouched.
    if (outcome == TRowOutcome::roWritten &&
        (!entry.After.Exists || entry.After.Size == 0 || entry.After == entry.Before))
        outcome = TRowOutcome::roNoOutput;
    entry.Outcome = outcome;
    return outcome;
}

std::optional<TOnDisk> TBatchRun::OnDisk(int row) const
{
    if (row < 0 || row >= static_cast<int>(FRows.size()))
        return std::nullopt;
    const TRow& entry = FRows[row];
    if (entry.Outcome == TRowOutcome::roRunning || !entry.After.Exists)
        return std::nullopt;
    // AsBefore holds when the stamp after the end equals the one taken at Begin.
    return TOnDisk{entry.After.Size, entry.After == entry.Before};
}

bool TBatchRun::WroteAny() const
{
    return std::any_of(FRows.begin(), FRows.end(),
                       [](const TRow& row) { return row.Outcome == TRowOutcome::roWritten; });
}

std::optional<TAfterDone> AfterDoneAction(TAfterDone chosen, bool stopped, bool wroteAny)
{
    // A stopped run keeps any choice except power-off, even if nothing was written.
    if (stopped)
        return chosen == TAfterDone::adPowerOff ? std::nullopt : std::optional(chosen);
    return wroteAny ? std::optional(chosen) : std::nullopt;
}
