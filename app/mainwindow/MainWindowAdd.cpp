// Adding one file, several files or a whole folder.

#include "app/mainwindow/MainWindow.h"

void TForm1::btnAddClick(QObject* Sender)
{
    // Filled by adding files.
}

void TForm1::Button8Click(QObject* Sender)
{
    // Filled by adding files.
}

void TForm1::Button12Click(QObject* Sender)
{
    // Filled by adding files.
}

void TForm1::Button21Click(QObject* Sender)
{
    // Filled by adding files.
}
