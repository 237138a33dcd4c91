/*
 * Shows office items in a QComboBox through a QStandardItemModel. Each item keeps its title,
 * caption and image index, and each setter calls ItemChanged, which copies them into the item's
 * model row under custom roles. A delegate paints each row from those roles, using the combo's
 * show flags, images and item height. ItemIndex is stored apart from Qt's current index.
 * SetItemIndex and a pick by the user both end in Notify, which fires OnClick and then OnChange.
 */
#include "vcl/controls/OfficeComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "vcl/core/Application.h"
#include "vcl/core/Form.h"

namespace {
// Roles above Qt::UserRole keep these values apart from Qt's own display and decoration roles.
constexpr int TitleRole = Qt::UserRole + 1;
constexpr int CaptionRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;
constexpr int Margin = 4;

// Draws an item as its picture beside a bold title line over the caption.
class TOfficeItemDelegate : public QStyledItemDelegate {
public:
    explicit TOfficeItemDelegate(TbsSkinOfficeComboBox* combo)
        : QStyledItemDelegate(combo), FCombo(combo)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // The style draws only the row's background and selection, since text and icon are
        // cleared; the picture and both text lines are painted below.
        base.text.clear();
        base.icon = QIcon();
        QStyle* style = base.widget ? base.widget->style() : FCombo->style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, base.widget);

        QRect area = option.rect.adjusted(Margin, Margin, -Margin, -Margin);
        if (FCombo->ShowItemImage()) {
            const QPixmap picture = FCombo->Image(index.data(ImageRole).toInt());
            if (!picture.isNull()) {
                // With a 50-pixel row the area is 42 pixels high. A 64×32 picture scales to 84×42,
                // and the text then starts 88 pixels right of the area's left edge.
                const QSize size =
                    picture.size().scaled(area.height(), area.height(), Qt::KeepAspectRatio);
                painter->drawPixmap(QRect(area.topLeft(), size), picture);
                area.setLeft(area.left() + size.width() + Margin);
            }
        }
        painter->save();
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        QString caption = index.data(CaptionRole).toString();
        if (FCombo->ShowItemTitle()) {
            QFont bold = option.font;
            bold.setBold(true);
            painter->setFont(bold);
            // The title gets the upper half of the area. For an area at top 4 and 42 high, the
            // title rect is 21 high with bottom 24, and the caption area then starts at 24.
            const QRect titleRect(area.left(), area.top(), area.width(), area.height() / 2);
            painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(TitleRole).toString());
            area.setTop(titleRect.bottom());
            painter->setFont(option.font);
        }
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every row is ItemHeight high, whatever its text needs.
        size.setHeight(FCombo->ItemHeight());
        return size;
    }

private:
    TbsSkinOfficeComboBox* FCombo;
};
}  // namespace

void TbsSkinOfficeItem::SetTitle(const QString& title)
{
    FTitle = title;
    FOwner->ItemChanged(*this);
}

void TbsSkinOfficeItem::SetCaption(const QString& caption)
{
    FCaption = caption;
    FOwner->ItemChanged(*this);
}

void TbsSkinOfficeItem::SetImageIndex(int index)
{
    FImageIndex = index;
    FOwner->ItemChanged(*this);
}

TbsSkinOfficeItem* TbsSkinOfficeComboBox::TItems::Add()
{
    // An item's row is its list index at the time of the append. The model row is appended before
    // ItemChanged, which looks the row up by FRow.
    const int row = Count();
    FList.push_back(std::unique_ptr<TbsSkinOfficeItem>(new TbsSkinOfficeItem(FOwner, row)));
    FOwner->FModel->appendRow(new QStandardItem());
    FOwner->ItemChanged(*FList.back());
    return FList.back().get();
}

void TbsSkinOfficeComboBox::TItems::Clear()
{
    // The combo emits no signals while the model empties. ItemIndex is reset without firing
    // OnClick or OnChange.
    const QSignalBlocker blocker(FOwner);
    FOwner->FModel->clear();
    FList.clear();
    FOwner->FItemIndex = -1;
}

TbsSkinOfficeComboBox::TbsSkinOfficeComboBox(QWidget* parent)
    : QComboBox(parent), FModel(new QStandardItemModel(this))
{
    setModel(FModel);
    setItemDelegate(new TOfficeItemDelegate(this));
    // QComboBox emits activated only for a choice by the user, even when the index does not
    // change, so picking the current item notifies again.
    connect(this, &QComboBox::activated, this, [this](int index) {
        FItemIndex = index;
        GuardUserEvent([this] { Notify(); });
    });
}

TbsSkinOfficeComboBox::~TbsSkinOfficeComboBox() = default;

void TbsSkinOfficeComboBox::SetItemIndex(int index)
{
    // The index is stored even when out of range, and Select then shows no item. Notify is skipped
    // while the form is loading.
    FItemIndex = index;
    Select(index);
    if (!FormLoading(this))
        Notify();
}

void TbsSkinOfficeComboBox::Select(int index)
{
    const QSignalBlocker blocker(this);
    // The blocker keeps setCurrentIndex from emitting signals for a change made from code.
    setCurrentIndex(index >= 0 && index < FItems.Count() ? index : -1);
}

void TbsSkinOfficeComboBox::Notify()
{
    Fire(OnClick, this);
    Fire(OnChange, this);
}

void TbsSkinOfficeComboBox::ItemChanged(const TbsSkinOfficeItem& item)
{
    QStandardItem* row = FModel->item(item.FRow);
    if (!row)
        return;
    // The closed box shows the title when titles are shown, else the caption.
    row->setText(FShowItemTitle && !item.FTitle.isEmpty() ? item.FTitle : item.FCaption);
    row->setData(item.FTitle, TitleRole);
    row->setData(item.FCaption, CaptionRole);
    row->setData(item.FImageIndex, ImageRole);
    // The icon lets the closed box show the picture as well; a null pixmap from Image gives an
    // empty icon.
    row->setIcon(FShowItemImage ? QIcon(Image(item.FImageIndex)) : QIcon());
}

void TbsSkinOfficeComboBox::SetImages(const std::vector<QPixmap>& images)
{
    FImages = images;
    for (const auto& item : FItems.FList)
        ItemChanged(*item);
}

QPixmap TbsSkinOfficeComboBox::Image(int index) const
{
    // An index out of range, such as the default -1, gives a null pixmap, which the delegate does
    // not draw.
    return index >= 0 && index < static_cast<int>(FImages.size()) ? FImages[index] : QPixmap();
}

void TbsSkinOfficeComboBox::SetShowItemTitle(bool show)
{
    FShowItemTitle = show;
    for (const auto& item : FItems.FList)
        ItemChanged(*item);
}

void TbsSkinOfficeComboBox::SetShowItemImage(bool show)
{
    FShowItemImage = show;
    for (const auto& item : FItems.FList)
        ItemChanged(*item);
}

void TbsSkinOfficeComboBox::SetItemHeight(int height)
{
    FItemHeight = height;
    // The view lays its rows out again so the delegate's new size hint takes effect.
    view()->doItemsLayout();
}
