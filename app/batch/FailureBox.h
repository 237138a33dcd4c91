#pragma once
// The box that lists the failed tasks of a run, each file above its reason:
// opened on the failures waiting, and while it is open each later failure
// of the run joins it, so a run's failures gather in one box. Main thread
// only.

#include <QString>
#include <functional>
#include <vector>

#include "app/messages/FileListMessage.h"
#include "vcl/services/Dialogs.h"

class TFailureBox {
public:
    // A new run: its failures go into a box of their own.
    void BeginRun();
    // A failed task: into the open box at once, else it waits for one.
    void Add(const TFileReason& failure);
    // Failures that no box has shown yet.
    bool Waiting() const { return !FWaiting.empty(); }
    // Opens the box on the failures waiting, through open, which returns
    // once it is closed; nothing when none waits or the box is open.
    void Show(const std::function<void(TMessageText&)>& open);
    // Nothing waits any more, and the open box takes no more.
    void Forget();

    static QString Text(const std::vector<TFileReason>& failures);

private:
    std::vector<TFileReason> FWaiting;
    // The open box's text and what it lists, while it takes this run's failures.
    TMessageText* FOpenText = nullptr;
    std::vector<TFileReason> FShown;
};
