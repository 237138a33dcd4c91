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
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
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
    return FOwner->FEmpty ? 0 : FOwner->document()->blockCount();
}

QString TMemo::TLines::operator[](int index) const
{
    return FOwner->document()->findBlockByNumber(index).text();
}

void TMemo::TLines::Clear()
{
    FOwner->clear();
    FOwner->FEmpty = true;
}
