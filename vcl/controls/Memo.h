#pragma once
// A multi-line, read-only text box used as a log; the forms keep it hidden.

#include <QPlainTextEdit>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    class TLines {
    public:
        // Appends a line; a text holding line breaks gives several lines.
        void Add(const QString& text);
        int Count() const;
        QString operator[](int index) const;
        void Clear();

    private:
        friend class TMemo;
        explicit TLines(TMemo* owner) : FOwner(owner) {}
        TMemo* FOwner;
    };

    explicit TMemo(QWidget* parent);

    TLines& Lines() { return FLines; }
    const TLines& Lines() const { return FLines; }
    QString Text() const { return toPlainText(); }

private:
    TLines FLines{this};
    bool FEmpty = true;
};
