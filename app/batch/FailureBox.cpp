/*
 * Collects a run's failures into a waiting list or, while a box is open, into the box's shared
 * text. That text is rebuilt from the whole shown list on each addition.
 */
#include "app/batch/FailureBox.h"

#include <utility>

void TFailureBox::BeginRun()
{
    Forget();
}

void TFailureBox::Forget()
{
    FWaiting.clear();
    FOpenText.reset();
    FShown.clear();
    FShownThisRun = false;
}

void TFailureBox::Add(const TFileReason& failure)
{
    if (FOpenText) {
        FShown.push_back(failure);
        FOpenText->SetText(Text(FShown));
    } else if (!FShownThisRun) {
        // After the run's box has been shown and closed, later failures are dropped here.
        FWaiting.push_back(failure);
    }
}

void TFailureBox::Show(const TOpen& open, std::function<void()> closed)
{
    if (FOpenText || FWaiting.empty())
        return;
    FShown = std::exchange(FWaiting, {});
    FOpenText = std::make_shared<TMessageText>(Text(FShown));
    FShownThisRun = true;
    open(FOpenText,
         [this, shown = std::weak_ptr<TMessageText>(FOpenText), closed = std::move(closed)] {
             // A box the window has forgotten changes nothing.
             if (shown.expired() || shown.lock() != FOpenText)
                 return;
             // Reached only when the callback belongs to the box still open; after a Forget or
             // with a newer box, it returns before this line.
             FOpenText.reset();
             FShown.clear();
             if (closed)
                 closed();
         });
}

QString TFailureBox::Text(const std::vector<TFileReason>& failures)
{
    return FileListMessage(QStringLiteral("以下文件转换失败："), failures);
}
