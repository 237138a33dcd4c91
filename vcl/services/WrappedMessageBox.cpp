/*
 * Builds the message box from an icon label, a read-only QTextEdit and an OK button box, all in
 * one layout whose size the dialog is fixed to. SetText replaces the text and calls FitText.
 * FitText measures the text in a separate QTextDocument set up like the edit's. It picks a width
 * between the text's natural width and the screen limit from TextLimits, then sizes the edit to
 * that width. When the wrapped height passes the limit, it turns on a vertical scroll bar. While
 * the box is visible, FitText also moves it back inside the screen's free area.
 */
#include "vcl/services/WrappedMessageBox.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// A warning, error or confirmation gets its own standard icon; mtInformation and any value outside
// the switch fall through to the information icon.
QStyle::StandardPixmap IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError:
        return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtInformation:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// Readable lines: no wider than this, however wide the screen.
constexpr int WidestText = 640;

}  // namespace

TWrappedMessageBox::TWrappedMessageBox(QWidget* parent, const QString& text, const QString& caption,
                                       TMsgDlgType type)
    : QDialog(parent)
{
    setWindowTitle(caption);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(IconOf(type), nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    FText = new QTextEdit(this);
    FText->setReadOnly(true);
    FText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FText->setFocusPolicy(Qt::ClickFocus);
    FText->setFrameShape(QFrame::NoFrame);
    // Breaks at spaces where it can and inside a word otherwise, so a long path without spaces
    // still wraps.
    FText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The wrap width is a pixel count that FitText sets, not the widget's own width.
    FText->setLineWrapMode(QTextEdit::FixedPixelWidth);
    FText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FText->document()->setDocumentMargin(3);
    // It reads as the box's text, not as a field.
    QPalette palette = FText->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    FText->setPalette(palette);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(
        style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(iconSize / 3);
    row->addWidget(FText, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the fixed size FitText gives the
    // edit decides the size of the whole box.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter closes the box at once, and the text takes focus only when clicked.
    buttons->button(QDialogButtonBox::Ok)->setFocus();

    // Runs last, because FitText needs FText, its document settings and the layout already in
    // place.
    SetText(text);
}

void TWrappedMessageBox::SetText(const QString& text)
{
    FText->setPlainText(text);
    FitText();
}

// The limits are worked out from the free area. On 1920x1080 they give min(640, 1152) = 640 wide
// and 648 tall. On 800x600 they give min(640, 480) = 480 wide and 360 tall.
QSize TWrappedMessageBox::TextLimits(const QRect& available)
{
    // Room for the icon, the margins and the frame beside the text, and for
    // the button below it.
    return {std::min(WidestText, available.width() * 3 / 5), available.height() * 3 / 5};
}

void TWrappedMessageBox::FitText()
{
    // The screen is taken from the parent, then the box itself, then the primary screen. With none
    // of these, an 800x600 area is assumed, which gives limits of 480x360.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize limits = TextLimits(screen ? screen->availableGeometry() : QRect(0, 0, 800, 600));
    // The text laid out apart: unbroken for its natural width, then broken
    // at the width it gets.
    QTextDocument measure;
    measure.setDefaultFont(FText->font());
    measure.setDocumentMargin(FText->document()->documentMargin());
    measure.setDefaultTextOption(FText->document()->defaultTextOption());
    measure.setPlainText(FText->toPlainText());
    // The width is the natural unbroken width rounded up plus one pixel, capped by the limit. A
    // natural width of 312.4 gives 314; a natural width of 900 is cut to 640, and the text then
    // wraps.
    const int width =
        std::min(static_cast<int>(std::ceil(measure.idealWidth())) + 1, limits.width());
    // The height is taken after wrapping at the chosen width, since it depends on where lines
    // break.
    measure.setTextWidth(width);
    const int height = static_cast<int>(std::ceil(measure.size().height()));
    // The edit uses the same font, margin and text option as the measure, so wrapping at this
    // width breaks its lines where the measure's broke.
    FText->setLineWrapColumnOrWidth(width);
    const bool scrolls = height > limits.height();
    // When the text scrolls, the bar's width is added beside the text, so the text keeps the width
    // it was measured at.
    const int scrollBar = scrolls ? FText->verticalScrollBar()->sizeHint().width() : 0;
    FText->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FText->setFixedSize(width + scrollBar + 2 * FText->frameWidth(),
                        std::min(height, limits.height()) + 2 * FText->frameWidth());
    // Takes the new fixed size at once, so the move below works from the box's new frame.
    adjustSize();
    // A box that grew while open stays on its screen.
    if (isVisible() && screen) {
        const QRect area = screen->availableGeometry();
        const QRect frame = frameGeometry();
        // The box is clamped so its frame stays inside the area. With an area from 0 to 1919 and a
        // frame 700 wide at x 1500, x becomes clamp(1500, 0, 1219) = 1219. std::max keeps the
        // upper bound from falling below the lower one when the frame is wider than the area.
        move(
            std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() - frame.width())),
            std::clamp(frame.y(), area.top(),
                       std::max(area.top(), area.bottom() - frame.height())));
    }
}
