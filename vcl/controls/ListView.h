#pragma once
// A list view in report style: each row has a caption and sub-items shown in
// columns; a column of width 0 is hidden and its sub-item is data only. One
// row at most is selected, the whole row.
//
// Selection rules: setting Selected from code raises OnSelectItem (first for
// the row that loses the selection, while no row counts as selected, then for
// the row that gets it); deleting the selected row leaves no selection and
// raises nothing; a click on empty space clears the selection.

#include <QTreeWidget>
#include <functional>

#include "vcl/core/Events.h"

class TbsSkinListView;

// The caption and the sub-items are the texts of the item's columns, so that
// every change tells the view which cell to draw again.
class TListItem : public QTreeWidgetItem {
public:
    // Sub-item k is shown in column k + 1.
    class TSubItems {
    public:
        void Add(const QString& text);
        QString operator[](int index) const { return FOwner->text(index + 1); }
        void Set(int index, const QString& text) { FOwner->setText(index + 1, text); }
        int Count() const { return FCount; }
        void Clear();

    private:
        friend class TListItem;
        explicit TSubItems(TListItem* owner) : FOwner(owner) {}
        TListItem* FOwner;
        int FCount = 0;
    };

    TListItem();

    QString Caption() const { return text(0); }
    void SetCaption(const QString& caption) { setText(0, caption); }
    TSubItems& SubItems() { return FSubItems; }
    const TSubItems& SubItems() const { return FSubItems; }
    void* Data() const { return FData; }
    void SetData(void* data) { FData = data; }

    int Index() const;
    bool Selected() const;
    void SetSelected(bool selected);
    // Copies the caption, the sub-items and the data of another row, and
    // what Qt keeps for its columns (tool tips, user roles).
    void Assign(const TListItem& source);
    // Top edge of the row in the list view's own coordinates.
    int Top() const;
    int Height() const;

private:
    TbsSkinListView* ListView() const;

    TSubItems FSubItems{this};
    void* FData = nullptr;
};

class TbsSkinListView : public QTreeWidget {
    Q_OBJECT
public:
    class TListItems {
    public:
        // Appends an empty row.
        TListItem* Add();
        int Count() const;
        TListItem* operator[](int index) const { return Item(index); }
        TListItem* Item(int index) const;
        void Delete(int index);
        void Clear();
        void BeginUpdate();
        void EndUpdate();

    private:
        friend class TbsSkinListView;
        explicit TListItems(TbsSkinListView* owner) : FOwner(owner) {}
        TbsSkinListView* FOwner;
    };

    explicit TbsSkinListView(QWidget* parent);

    // Appends a column; a width of 0 hides it.
    void AddColumn(const QString& caption, int width);
    int ColumnWidth(int column) const;

    TListItems& Items() { return FItems; }
    TListItem* Selected() const { return FSelected; }
    // nullptr clears the selection.
    void SetSelected(TListItem* item);
    // Index of the selected row, -1 for none.
    int ItemIndex() const;
    // Lines between the rows and columns, down to the list's bottom.
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool gridLines);
    QColor GridColour() const;

    std::function<void(QObject* Sender, TListItem* Item, bool Selected)> OnSelectItem;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowSelection(TListItem* item);
    void NotifySelection(TListItem* item);
    void SelectionChangedByUser();

    TListItems FItems{this};
    TListItem* FSelected = nullptr;
    bool FShowingSelection = false;
    bool FPressed = false;
    bool FGridLines = false;
};
