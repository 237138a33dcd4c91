#pragma once
// The "office" combo box: items with a title, a caption and an image index,
// drawn on two lines. Setting ItemIndex from code raises OnClick and then
// OnChange on every assignment, also to the index it already has, except
// while its form is being built; a pick by the user raises them likewise.

#include <QComboBox>
#include <QPixmap>
#include <memory>
#include <vector>

#include "vcl/core/Events.h"

class QStandardItemModel;
class TbsSkinOfficeComboBox;

class TbsSkinOfficeItem {
public:
    QString Title() const { return FTitle; }
    void SetTitle(const QString& title);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);

private:
    friend class TbsSkinOfficeComboBox;
    TbsSkinOfficeItem(TbsSkinOfficeComboBox* owner, int row) : FOwner(owner), FRow(row) {}

    TbsSkinOfficeComboBox* FOwner;
    int FRow;
    QString FTitle;
    QString FCaption;
    int FImageIndex = -1;
};

class TbsSkinOfficeComboBox : public QComboBox {
    Q_OBJECT
public:
    class TItems {
    public:
        TbsSkinOfficeItem* Add();
        void Clear();
        int Count() const { return static_cast<int>(FList.size()); }
        TbsSkinOfficeItem* operator[](int index) const { return FList.at(index).get(); }
        TbsSkinOfficeItem* Item(int index) const { return FList.at(index).get(); }

    private:
        friend class TbsSkinOfficeComboBox;
        explicit TItems(TbsSkinOfficeComboBox* owner) : FOwner(owner) {}
        TbsSkinOfficeComboBox* FOwner;
        std::vector<std::unique_ptr<TbsSkinOfficeItem>> FList;
    };

    explicit TbsSkinOfficeComboBox(QWidget* parent);
    ~TbsSkinOfficeComboBox() override;

    TItems& Items() { return FItems; }
    // The index last set (also one outside the items).
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);

    // Pictures by image index.
    void SetImages(const std::vector<QPixmap>& images);
    void SetShowItemTitle(bool show);
    void SetShowItemImage(bool show);
    void SetItemHeight(int height);
    bool ShowItemTitle() const { return FShowItemTitle; }
    bool ShowItemImage() const { return FShowItemImage; }
    int ItemHeight() const { return FItemHeight; }
    QPixmap Image(int index) const;

    TNotifyEvent OnClick;
    TNotifyEvent OnChange;

private:
    friend class TbsSkinOfficeItem;
    void ItemChanged(const TbsSkinOfficeItem& item);
    void Select(int index);
    void Notify();

    QStandardItemModel* FModel;
    TItems FItems{this};
    int FItemIndex = -1;
    std::vector<QPixmap> FImages;
    bool FShowItemTitle = true;
    bool FShowItemImage = true;
    int FItemHeight = 50;
};
