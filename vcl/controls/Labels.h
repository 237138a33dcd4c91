#pragma once
// Text labels, and link labels that open their address through the system
// actions when clicked.

#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent, const QString& caption = {}) : QLabel(caption, parent) {}
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
};

using TbsSkinStdLabel = TLabel;
using TbsSkinTextLabel = TLabel;

class TbsSkinLinkLabel : public TLabel {
    Q_OBJECT
public:
    // Shows the address as its text.
    TbsSkinLinkLabel(QWidget* parent, const QString& url);
    QString URL() const { return FURL; }
    void SetURL(const QString& url);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString FURL;
};
