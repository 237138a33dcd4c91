// Option slots, row texts and removing a row.

#include "app/mainwindow/MainWindow.h"

void TForm1::Button15Click(QObject* Sender)
{
    // Filled by the file list rows.
}

QString TForm1::SecToDate(int64_t Sec) const
{
    // Filled by the file list rows.
    return {};
}

void TForm1::btnRemoveClick(QObject* Sender)
{
    // Filled by the file list rows.
}
