// List editing: clear, move, rename in place, and the output folder.

#include "app/mainwindow/MainWindow.h"

void TForm1::btnClearClick(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::bsSkinButton3Click(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::bsSkinButton4Click(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::bsSkinButton7Click(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::bsSkinButton8Click(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::bsSkinButton21Click(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::N26Click(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::lvFilesDblClick(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::edtExit(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::bsSkinButton5Click(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::bsSkinButton6Click(QObject* Sender)
{
    // Filled by list editing.
}

void TForm1::Video_OutPut_Folder_EditClick(QObject* Sender)
{
    // Filled by list editing.
}
