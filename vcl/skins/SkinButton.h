#pragma once
// A skinned button that shows one picture while enabled and another while
// disabled, with a caption, a hint and mouse-down events. Its pictures can
// follow the skin: drawn in the skin's button-text colour (greyed while
// disabled), keeping their shapes, so they stand out on every skin's face.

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
    // Draws the pictures in the skin's button-text colour from now on.
    void SetPicturesFollowSkin(bool follow);
    // The picture shown in the present state.
    QPixmap Picture() const { return isEnabled() ? FShownEnabled : FShownDisabled; }
    // Runs OnClick even when the button is disabled.
    void Click();

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowPictures();

    QPixmap FEnabledPicture;
    QPixmap FDisabledPicture;
    QPixmap FShownEnabled;
    QPixmap FShownDisabled;
    bool FFollowSkin = false;
};
