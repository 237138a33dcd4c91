// The working parameters and the catalogue lists: categories, format entries, option lists and the
// restore of a row's choices.

#include "app/mainwindow/MainWindow.h"

void TForm1::Button2Click(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::Button5Click(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::Button6Click(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::Button13Click(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::Button18Click(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::bsSkinComboBox1Change(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::bsSkinComboBox2Change(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::bsSkinComboBox3Change(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::bsSkinComboBox4Change(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::bsSkinComboBox9Change(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::bsSkinComboBox10Change(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::bsSkinOfficeComboBox1Change(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::bsSkinOfficeComboBox2Change(QObject* Sender)
{
    // Filled by the catalogue in the window.
}

void TForm1::lvFilesSelectItem(QObject* Sender, TListItem* Item, bool Selected)
{
    // Filled by the catalogue in the window.
}
