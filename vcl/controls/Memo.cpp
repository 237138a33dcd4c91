/*
 * Keeps a hidden log's lines in a plain string list while the document holds none, and moves them
 * into the document when the memo is first shown. FEmpty picks which store Count, operator[] and
 * Text read; Add, Clear and ShowKeptLines switch it.
 */
#include "vcl/controls/Memo.h"

#include <QTextBlock>
#include <QTextCursor>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TMemo::TLines::Add(const QString& text)
{
    QString lines = text;
    // CRLF is replaced before lone CR: the other order would turn "a\r\nb" into "a\n\nb", adding
    // an empty line.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A trailing break adds no empty line: "x\n" gives one line.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    // Once the document holds lines, new lines go there even while hidden, so that lines stay in
    // order.
    if (FOwner->FEmpty && !FOwner->isVisible()) {
        QStringList& kept = FOwner->FKept;
        kept += lines.split(QLatin1Char('\n'));
        const int limit = FOwner->maximumBlockCount();
        // With limit 3 and 5 kept lines, the first 2 are dropped.
        if (limit > 0 && kept.size() > limit)
            kept.remove(0, kept.size() - limit);
        return;
    }
    QTextCursor end(FOwner->document());
    end.movePosition(QTextCursor::End);
    // An empty document already holds one empty block: the first line goes there.
    if (!FOwner->FEmpty)
        end.insertBlock();
    end.insertText(lines);
    FOwner->FEmpty = false;
}

int TMemo::TLines::Count() const
{
    return FOwner->FEmpty ? static_cast<int>(FOwner->FKept.size())
                          : FOwner->document()->blockCount();
}

QString TMemo::TLines::operator[](int index) const
{
    if (FOwner->FEmpty)
        return FOwner->FKept.value(index);
    return FOwner->document()->findBlockByNumber(index).text();
}

void TMemo::TLines::Clear()
{
    FOwner->clear();
    FOwner->FKept.clear();
    // Lines added after this are kept as text again while the memo is hidden.
    FOwner->FEmpty = true;
}

QString TMemo::Text() const
{
    return FEmpty ? FKept.join(QLatin1Char('\n')) : toPlainText();
}

void TMemo::showEvent(QShowEvent* event)
{
    // Kept lines go in before the base class shows the widget, so they are laid out once,
    // together.
    ShowKeptLines();
    QPlainTextEdit::showEvent(event);
}

void TMemo::ShowKeptLines()
{
    if (FKept.isEmpty())
        return;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // insertText turns each '\n' into a new block, so each kept line becomes one block. The
    // document is empty here, so the first line fills its empty block.
    end.insertText(FKept.join(QLatin1Char('\n')));
    FKept.clear();
    FEmpty = false;
}
