#include "app/batch/FailureBox.h"

#include <utility>

void TFailureBox::BeginRun()
{
    Forget();
}

void TFailureBox::Forget()
{
    FWaiting.clear();
    FOpenText = nullptr;
    FShown.clear();
}

void TFailureBox::Add(const TFileReason& failure)
{
    if (!FOpenText) {
        FWaiting.push_back(failure);
        return;
    }
    FShown.push_back(failure);
    FOpenText->SetText(Text(FShown));
}

void TFailureBox::Show(const std::function<void(TMessageText&)>& open)
{
    if (FOpenText || FWaiting.empty())
        return;
    FShown = std::exchange(FWaiting, {});
    TMessageText text(Text(FShown));
    FOpenText = &text;
    struct TClosed {
        TFailureBox& Box;
        const TMessageText& Text;
        ~TClosed()
        {
            if (Box.FOpenText != &Text)
                return;
            Box.FOpenText = nullptr;
            Box.FShown.clear();
        }
    } closed{*this, text};
    open(text);
}

QString TFailureBox::Text(const std::vector<TFileReason>& failures)
{
    return FileListMessage(QStringLiteral("以下文件转换失败："), failures);
}
