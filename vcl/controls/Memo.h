#pragma once
// A multi-line, read-only text box used as a log; the forms keep it hidden.

#include <QPlainTextEdit>
#include <QStringList>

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
    QString Text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Moves the kept lines into the document.
    void ShowKeptLines();

    TLines FLines{this};
    // The document holds none of the lines.
    bool FEmpty = true;
    // Until the memo is first shown, its lines are kept as text: laying each
    // line out as it comes (shaping its text) is most of what a line costs,
    // and a hidden log is never laid out. The block limit applies to them.
    QStringList FKept;
};
