// The About box, the help page and the web site.

#include "app/mainwindow/MainWindow.h"

void TForm1::N5Click(QObject* Sender)
{
    // Filled by the About box and help.
}

void TForm1::N15Click(QObject* Sender)
{
    // Filled by the About box and help.
}

void TForm1::N19Click(QObject* Sender)
{
    // Filled by the About box and help.
}
