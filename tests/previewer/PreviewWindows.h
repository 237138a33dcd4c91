#pragma once
// The preview windows among the program's top-level widgets.

#include <QApplication>
#include <QEvent>
#include <QWidget>

// The number of preview windows, once those closed meanwhile are freed.
inline int PreviewWindows()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "Previewer")
            ++count;
    return count;
}
