#pragma once
// A drop-down list of texts whose shown text is its own: Items.Clear keeps
// the text on show, Items.Add selects nothing, and setting ItemIndex puts the
// item's text on show, raising OnChange only when the shown text changes.
// Every assignment of ItemIndex (and every pick) also raises OnClick. While
// the form is being built nothing is raised.

#include <QComboBox>
#include <QStringList>

#include "vcl/core/Events.h"

class TbsSkinComboBox : public QComboBox {
    Q_OBJECT
public:
    class TItems {
    public:
        void Add(const QString& text);
        void Clear();
        int Count() const;
        QString operator[](int index) const;

    private:
        friend class TbsSkinComboBox;
        explicit TItems(TbsSkinComboBox* owner) : FOwner(owner) {}
        TbsSkinComboBox* FOwner;
    };

    explicit TbsSkinComboBox(QWidget* parent);

    TItems& Items() { return FItems; }
    const TItems& Items() const { return FItems; }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    // The text on show.
    QString Text() const { return FText; }

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose(int index);

    TItems FItems{this};
    int FItemIndex = -1;
    QString FText;
};

// The class library's plain drop-down list behaves alike for what the forms do.
using TComboBox = TbsSkinComboBox;
