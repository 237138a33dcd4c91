// The component's task list.

#include "engine/component/FFmpegVCL.h"

#include <utility>

#include "platform/Format.h"

// Callers must already hold FLock; any index below zero or at or past the end throws EListError,
// e.g. 3 in a three-task list.
void TFFmpegList::CheckIndex(int AIndex) const
{
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= FItems.size())
        throw EListError(Format("List index out of bounds (%d)", AIndex));
}

int TFFmpegList::Add(std::unique_ptr<TFFmpeg> ATask)
{
    std::lock_guard lock(FLock);
    FItems.push_back(std::move(ATask));
    // The new task's index is its position at the end: a list of two tasks returns 2.
    return static_cast<int>(FItems.size()) - 1;
}

TFFmpeg& TFFmpegList::Items(int AIndex) const
{
    std::lock_guard lock(FLock);
    CheckIndex(AIndex);
    return *FItems[AIndex];
}

// Matches by object identity; -1 means the task has been removed or was never added.
int TFFmpegList::IndexOf(const TCustomFFmpeg* ATask) const
{
    std::lock_guard lock(FLock);
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == ATask)
            return static_cast<int>(i);
    return -1;
}

int TFFmpegList::Count() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FItems.size());
}

void TFFmpegList::Delete(int AIndex)
{
    std::unique_ptr<TFFmpeg> task;
    {
        std::lock_guard lock(FLock);
        CheckIndex(AIndex);
        task = std::move(FItems[AIndex]);
        // Every task after the deleted one moves down one index.
        FItems.erase(FItems.begin() + AIndex);
    }
    // Destroyed outside the lock: its end may still look itself up.
    task.reset();
}

void TFFmpegList::Exchange(int AIndex1, int AIndex2)
{
    std::lock_guard lock(FLock);
    CheckIndex(AIndex1);
    CheckIndex(AIndex2);
    // Both indices are checked before the swap, so a bad index leaves the list unchanged.
    std::swap(FItems[AIndex1], FItems[AIndex2]);
}

void TFFmpegList::Clear()
{
    std::vector<std::unique_ptr<TFFmpeg>> tasks;
    {
        std::lock_guard lock(FLock);
        // The list is emptied under the lock, and the tasks are destroyed outside it for the same
        // reason as in Delete.
        tasks.swap(FItems);
    }
    for (auto& task : tasks)
        task.reset();
}

std::vector<TFFmpeg*> TFFmpegList::Snapshot() const
{
    std::lock_guard lock(FLock);
    // The raw pointers do not keep the tasks alive; they stay valid only until a task is deleted
    // or the list is cleared.
    std::vector<TFFmpeg*> tasks;
    tasks.reserve(FItems.size());
    for (const auto& task : FItems)
        tasks.push_back(task.get());
    return tasks;
}

void TFFmpegList::PauseAll()
{
    // Iterates over the snapshot so each Pause call runs without FLock held.
    for (TFFmpeg* task : Snapshot())
        task->Pause();
}

void TFFmpegList::ResumeAll()
{
    for (TFFmpeg* task : Snapshot())
        task->Resume();
}

void TFFmpegList::SetPreview(bool AValue)
{
    for (TFFmpeg* task : Snapshot())
        task->SwitchPostHook(phPreview, AValue);
}

void TFFmpegList::SetPreviewBitmap(bool AValue)
{
    for (TFFmpeg* task : Snapshot())
        task->SwitchPostHook(phBitmap, AValue);
}
