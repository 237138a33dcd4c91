#pragma once
// The About box: product name, version, picture, the web site and the
// support e-mail address as links; "确定" closes it.

#include "vcl/controls/Labels.h"
#include "vcl/core/Form.h"
#include "vcl/skins/SkinButton.h"

class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();

    QLabel* Picture = nullptr;
    TbsSkinStdLabel* ProductLabel = nullptr;
    TbsSkinStdLabel* VersionLabel = nullptr;
    TbsSkinStdLabel* SiteCaption = nullptr;
    TbsSkinLinkLabel* SiteLink = nullptr;
    TbsSkinStdLabel* MailCaption = nullptr;
    TbsSkinLinkLabel* MailLink = nullptr;
    TbsSkinButton* bsSkinButton1 = nullptr;  // 确定

    void bsSkinButton1Click(QObject* Sender = nullptr);
};
