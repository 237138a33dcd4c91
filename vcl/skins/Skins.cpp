/*
 * Keeps seven named colour sets and one fixed set as hex strings. StyleSheetOf turns any of them
 * into a Qt style sheet and derives greyed disabled colours by mixing. SkinNames and
 * SkinStyleSheet serve the built-in list by index. TbsSkinData puts the chosen sheet on the whole
 * QApplication. ApplyFixedSkin puts the fixed sheet on one widget of its own.
 */
#include "vcl/skins/Skins.h"

#include <QApplication>
#include <QColor>
#include <QWidget>
#include <array>

namespace {
// Each colour is a hex string that QColor parses inside StyleSheetOf.
struct TSkinColours {
    const char* Name;
    const char* Window;  // form and panel background
    const char* Text;    // text on the background
    const char* Button;  // button face
    const char* ButtonText;
    const char* Field;      // lists, edits and combo fields
    const char* Highlight;  // selection
};

// The seven built-in skins, in index order.
const std::array<TSkinColours, 7> Skins{{
    {"土星战甲", "#2b3a4a", "#e8eef4", "#3d5570", "#ffffff", "#f4f7fa", "#e08a2c"},
    {"宇宙战甲", "#1c1f2e", "#dfe3f5", "#34395a", "#ffffff", "#eef0fa", "#5a7ae0"},
    {"星河战甲", "#243447", "#e2ecf6", "#2f6690", "#ffffff", "#f0f6fb", "#3aa0d8"},
    {"银河战甲", "#d9dde2", "#1e2328", "#b8c0c8", "#101418", "#ffffff", "#4a78b0"},
    {"金星战甲", "#3a2f1a", "#f6ecd2", "#8a6a24", "#ffffff", "#fbf6e8", "#d8a630"},
    {"火星战甲", "#3a1c1a", "#f6dfdc", "#8a2c24", "#ffffff", "#fbeeec", "#d84a30"},
    {"水星战甲", "#1a3336", "#d8f2f4", "#24707a", "#ffffff", "#ecf8f9", "#30b8c8"},
}};

// The fixed set is kept outside Skins, so it is never listed, counted or picked by index.
const TSkinColours FixedSkin{"", "#30343a", "#f0f0f0", "#4a5058", "#ffffff", "#fafafa", "#3c8ce0"};

// A colour part way from one colour to another (0: from, 1: to).
QColor Mix(const QColor& from, const QColor& to, double part)
{
    // Each channel moves toward the target by part and is truncated toward zero. From 0 to 200 at
    // 0.55 gives 110. From 200 to 0 at 0.55 gives 200 + int(-110.0) = 90. Alpha is not carried, so
    // the result is opaque.
    const auto channel = [part](int a, int b) { return a + static_cast<int>((b - a) * part); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

QString StyleSheetOf(const TSkinColours& c)
{
    const QColor window(QLatin1String(c.Window));
    const QColor text(QLatin1String(c.Text));
    const QColor button(QLatin1String(c.Button));
    const QColor field(QLatin1String(c.Field));
    // Field text is black in every skin, so its disabled colour is black mixed toward the disabled
    // field colour.
    const QColor fieldText(Qt::black);
    // Disabled controls are greyed: their text moves towards their
    // background, and fields take on some of the window's colour.
    const QColor disabledText = Mix(text, window, 0.55);
    // Button text is greyed toward the button face rather than the window, because buttons draw on
    // their own face.
    const QColor disabledButtonText = Mix(QColor(QLatin1String(c.ButtonText)), button, 0.55);
    const QColor disabledField = Mix(field, window, 0.3);
    const QColor disabledFieldText = Mix(fieldText, disabledField, 0.6);
    const auto name = [](const QColor& colour) { return colour.name(); };
    // Highlight (%6) serves both as the selection colour and as the button border. The derived
    // disabled colours fill %7 to %10.
    return QStringLiteral(
               "QWidget { background-color: %1; color: %2; }"
               "QWidget:disabled { color: %7; }"
               "QPushButton, QToolButton { background-color: %3; color: %4;"
               " border: 1px solid %6; padding: 2px 6px; }"
               "QPushButton:disabled, QToolButton:disabled { color: %8; }"
               "QLineEdit, QPlainTextEdit, QTreeView, QListView, QComboBox {"
               " background-color: %5; color: #000000; }"
               "QLineEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled {"
               " background-color: %9; color: %10; }"
               "QTreeView::item:selected, QListView::item:selected, QComboBox QAbstractItemView {"
               " selection-background-color: %6; }"
               "QTreeView::item:selected, QListView::item:selected { background-color: %6; }"
               "QHeaderView::section { background-color: %3; color: %4; }"
               "QMenuBar, QMenu { background-color: %1; color: %2; }"
               "QMenuBar::item:selected, QMenu::item:selected { background-color: %6; }"
               "QMenuBar::item:disabled, QMenu::item:disabled { color: %7; }"
               "QMenu::item:disabled:selected { background-color: %1; }"
               "QTabBar::tab { background-color: %3; color: %4; padding: 3px 10px; }"
               "QTabBar::tab:selected { background-color: %6; }")
        .arg(QLatin1String(c.Window), QLatin1String(c.Text), QLatin1String(c.Button),
             QLatin1String(c.ButtonText), QLatin1String(c.Field), QLatin1String(c.Highlight),
             name(disabledText), name(disabledButtonText), name(disabledField),
             name(disabledFieldText));
}
}  // namespace

QStringList SkinNames()
{
    QStringList names;
    for (const TSkinColours& skin : Skins)
        names << QString::fromUtf8(skin.Name);
    return names;
}

int SkinCount()
{
    return static_cast<int>(Skins.size());
}

QString SkinStyleSheet(int index)
{
    // An index outside the list gives an empty sheet rather than an error.
    if (index < 0 || index >= SkinCount())
        return {};
    return StyleSheetOf(Skins[static_cast<size_t>(index)]);
}

QString FixedSkinStyleSheet()
{
    return StyleSheetOf(FixedSkin);
}

// Before the settings are read the skin pack stands at index 1.
TbsSkinData::TbsSkinData() : FSkinIndex(-1)
{
    // FSkinIndex stays -1 only until this call, and since 1 lies within the seven skins it always
    // ends at 1.
    SetSkinIndex(1);
}

void TbsSkinData::SetSkinIndex(int index)
{
    if (index < 0 || index >= SkinCount())
        return;
    FSkinIndex = index;
    // Without a QApplication, for example before one exists or under a QCoreApplication only, just
    // the index is stored and no sheet is set.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        application->setStyleSheet(SkinStyleSheet(index));
}

void ApplyFixedSkin(QWidget* control)
{
    // The widget's own sheet holds the fixed colours whatever sheet the application has.
    control->setStyleSheet(FixedSkinStyleSheet());
}
