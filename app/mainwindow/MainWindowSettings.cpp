// The settings file, the skin choice and the options dialog.

#include "app/mainwindow/MainWindow.h"

void TForm1::Button3Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}

void TForm1::Button4Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}

void TForm1::Button16Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}

void TForm1::Button17Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}

void TForm1::N23Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}

void TForm1::bsSkinButton9Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}

void TForm1::N24Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}

void TForm1::bsSkinButton19Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}

void TForm1::Button26Click(QObject* Sender)
{
    // Filled by the settings file and the options dialog.
}
