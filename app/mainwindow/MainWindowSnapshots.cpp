// Snapshots of the previewed picture and the snapshot menu.

#include "app/mainwindow/MainWindow.h"

void TForm1::bsSkinButton22Click(QObject* Sender)
{
    // Filled by snapshots.
}

void TForm1::bsSkinButton23MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y)
{
    // Filled by snapshots.
}

void TForm1::bsSkinButton23Click(QObject* Sender)
{
    // Filled by snapshots.
}

void TForm1::BMP1Click(QObject* Sender)
{
    // Filled by snapshots.
}

void TForm1::JPG1Click(QObject* Sender)
{
    // Filled by snapshots.
}

void TForm1::GIF1Click(QObject* Sender)
{
    // Filled by snapshots.
}

void TForm1::PNG1Click(QObject* Sender)
{
    // Filled by snapshots.
}

void TForm1::MenuItem1Click(QObject* Sender)
{
    // Filled by snapshots.
}

void TForm1::MenuItem2Click(QObject* Sender)
{
    // Filled by snapshots.
}
