/*
 * Shows the program's dialogs with Qt widgets and decides which IDialogs object Dialogs() returns:
 * one installed with SetDialogs, or else the static TQtDialogs. The file dialogs use Qt's own
 * widget rather than the native one. Message boxes follow their TMessageText through a TFollowing
 * that lives exactly as long as the box. Text changes made after the box is gone therefore reach
 * nothing.
 */
#include "vcl/services/QtDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QVBoxLayout>

#include "vcl/services/DialogFilter.h"
#include "vcl/services/WrappedMessageBox.h"

namespace {
TQtDialogs QtForm;
IDialogs* InstalledDialogs = nullptr;  // main thread only
}  // namespace

IDialogs& Dialogs()
{
    // With nothing installed, or after SetDialogs(nullptr), this is the static Qt form.
    return InstalledDialogs ? *InstalledDialogs : QtForm;
}

void SetDialogs(IDialogs* dialogs)
{
    InstalledDialogs = dialogs;
}

TOpenFileResult TQtDialogs::OpenFile(QWidget* parent, const TOpenFileRequest& request)
{
    QFileDialog dialog(parent, request.Title, request.InitialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Shows only the text part of each "text (*.a *.b)" filter that QtNameFilters builds.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.MultiSelect ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
    // Patterns are written for a file system without case ("*.AVI").
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = QtNameFilters(request.Filter);
    dialog.setNameFilters(filters);
    // FilterIndex is 1-based; 0 or an index past the last filter leaves Qt's default choice.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    // A cancelled dialog gives Accepted false and no files.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return {true, dialog.selectedFiles()};
}

std::optional<QString> TQtDialogs::SelectFolder(QWidget* parent, const QString& title,
                                                const QString& initialDir)
{
    QFileDialog dialog(parent, title, initialDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

int TQtDialogs::MessageBox(QWidget* parent, TMessageText& text, const QString& caption,
                           TMsgDlgType type)
{
    TWrappedMessageBox box(parent, text.Text(), caption, type);
    // Declared after box, so it ends before box does and a text change never calls into a
    // destroyed box.
    const auto following = text.Follow([&box](const QString& shown) { box.SetText(shown); });
    box.exec();
    // The only button is OK, so every close counts as OK.
    return mrOk;
}

void TQtDialogs::ShowMessageBox(QWidget* parent, std::shared_ptr<TMessageText> text,
                                const QString& caption, TMsgDlgType type,
                                std::function<void()> closed)
{
    auto* box = new TWrappedMessageBox(parent, text->Text(), caption, type);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Kept on the heap behind a shared_ptr because TFollowing cannot be copied, while the
    // connected lambda must be copyable.
    std::shared_ptr<TMessageText::TFollowing> following(new TMessageText::TFollowing(
        text->Follow([box](const QString& shown) { box->SetText(shown); })));
    // The text lives until the box goes, and is followed until then.
    QObject::connect(box, &QObject::destroyed, [text, following]() mutable { following.reset(); });
    // box is the context object, so a box destroyed with its parent before finishing never runs
    // closed.
    QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] {
        if (closed)
            closed();
    });
    box->show();
}

std::optional<int> TQtDialogs::SelectSkin(QWidget* parent, const QString& title,
                                          const QStringList& skinNames, int current)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* list = new QListWidget(&dialog);
    list->addItems(skinNames);
    // A current index outside the list leaves no row preselected.
    if (current >= 0 && current < skinNames.size())
        list->setCurrentRow(current);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // Cancel, or OK with no row chosen, gives nullopt.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}
