#pragma once
// The box that lists the failed tasks of a run, each file above its reason.
// It does not block the window: opened on the failures waiting, it takes
// each later failure of the run for as long as it is open, so a run's
// failures gather in one box. Once its user has closed it, the run's later
// failures show in their rows only. Main thread only.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/messages/FileListMessage.h"
#include "vcl/services/Dialogs.h"

class TFailureBox {
public:
    // Shows the box's text without blocking; runs closed once its user has
    // closed it.
    using TOpen =
        std::function<void(std::shared_ptr<TMessageText> text, std::function<void()> closed)>;

    // A new run: its failures go into a box of their own.
    void BeginRun();
    // A failed task: into the open box at once, else it waits for one.
    void Add(const TFileReason& failure);
    // Failures that no box has shown yet.
    bool Waiting() const { return !FWaiting.empty(); }
    // The run's box is open.
    bool Open() const { return FOpenText != nullptr; }
    // Opens the run's box on the failures waiting, through open; runs
    // closed after the box is closed. Nothing when none waits or the box is
    // open.
    void Show(const TOpen& open, std::function<void()> closed);
    // Nothing waits any more, and the open box takes no more.
    void Forget();

    static QString Text(const std::vector<TFileReason>& failures);

private:
    std::vector<TFileReason> FWaiting;
    // The open box's text and what it lists, while it takes this run's failures.
    std::shared_ptr<TMessageText> FOpenText;
    std::vector<TFileReason> FShown;
    // The run's box has been shown.
    bool FShownThisRun = false;
};
