#pragma once
// The built-in skins as Qt style sheets: seven chosen by index, and one fixed
// skin for the toolbar and the category and format lists.

#include <QString>
#include <QStringList>

class QWidget;

// Names of the built-in skins, by index.
QStringList SkinNames();
int SkinCount();
// Style sheet of a built-in skin; empty for an index outside the list.
QString SkinStyleSheet(int index);
QString FixedSkinStyleSheet();

// The skin in use for the whole application.
class TbsSkinData {
public:
    TbsSkinData();

    int SkinIndex() const { return FSkinIndex; }
    // Applies a built-in skin to every window at once; an index outside the
    // list is ignored and the current skin stays.
    void SetSkinIndex(int index);

private:
    int FSkinIndex;
};

// Draws a control with the fixed skin, whatever skin is chosen.
void ApplyFixedSkin(QWidget* control);
