/*
 * Routes a user's click through GuardUserEvent to Click, which fires OnClick with the button as
 * sender.
 */
#include "vcl/controls/Button.h"

#include "vcl/core/Application.h"

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent)
{
    connect(this, &QPushButton::clicked, this, [this] { GuardUserEvent([this] { Click(); }); });
}

void TButton::Click()
{
    Fire(OnClick, this);
}
