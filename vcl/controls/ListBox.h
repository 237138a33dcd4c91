#pragma once
// A plain list of texts (the folder add keeps its work list in one).

#include <QListWidget>

class TListBox : public QListWidget {
public:
    class TItems {
    public:
        void Add(const QString& text) { FOwner->addItem(text); }
        void Clear() { FOwner->clear(); }
        int Count() const { return FOwner->count(); }
        QString operator[](int index) const { return FOwner->item(index)->text(); }

    private:
        friend class TListBox;
        explicit TItems(TListBox* owner) : FOwner(owner) {}
        TListBox* FOwner;
    };

    explicit TListBox(QWidget* parent) : QListWidget(parent) {}
    TItems& Items() { return FItems; }
    const TItems& Items() const { return FItems; }

private:
    TItems FItems{this};
};
