#pragma once
// A skinned button that shows one picture while enabled and another while
// disabled, with a caption, a hint and mouse-down events.

#include <QPixmap>
#include <QToolButton>

#include "vcl/core/Events.h"

class TbsSkinButton : public QToolButton {
    Q_OBJECT
public:
    explicit TbsSkinButton(QWidget* parent, const QString& caption = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetHint(const QString& hint) { setToolTip(hint); }
    // The pictures shown while enabled and while disabled.
    void SetPictures(const QPixmap& enabled, const QPixmap& disabled);
    // The picture for the present state.
    QPixmap Picture() const { return isEnabled() ? FEnabledPicture : FDisabledPicture; }
    // Runs OnClick even when the button is disabled.
    void Click();

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap FEnabledPicture;
    QPixmap FDisabledPicture;
};
