#include "app/about/AboutBox.h"

#include "app/about/ContactAddresses.h"
#include "app/pictures/AboutPicture.h"
#include "vcl/Dialogs.h"

namespace {

constexpr int ClientWidth = 430;
constexpr int ClientHeight = 210;

template <class T>
T* Place(T* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

}  // namespace

TForm2::TForm2()
{
    setObjectName(QStringLiteral("Form2"));
    SetCaption(QStringLiteral("关于软件"));
    SetClientSize(ClientWidth, ClientHeight);
    SetPosition(TPosition::poMainFormCenter);
    QWidget* client = Client();

    Picture = Place(new QLabel(client), 14, 14, 120, 140);
    Picture->setPixmap(DrawAboutPicture(Picture->size()));

    ProductLabel = Place(new TbsSkinStdLabel(client, QStringLiteral("Morvik全能音频格式转换器")),
                         150, 16, 270, 26);
    QFont title = ProductLabel->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.25);
    ProductLabel->setFont(title);
    VersionLabel =
        Place(new TbsSkinStdLabel(client, QStringLiteral("版本:13.2.5.0")), 150, 48, 270, 22);

    SiteCaption = Place(new TbsSkinStdLabel(client, QStringLiteral("官方网站：")), 150, 84, 90, 22);
    SiteLink = Place(new TbsSkinLinkLabel(client, HomepageAddress()), 240, 84, 180, 22);
    MailCaption =
        Place(new TbsSkinStdLabel(client, QStringLiteral("支持E-Mail：")), 150, 112, 90, 22);
    const QString mail = SupportMailAddress();
    MailLink =
        Place(new TbsSkinLinkLabel(client, QStringLiteral("mailto:") + mail), 240, 112, 180, 22);
    // The link shows the address, without the scheme.
    MailLink->SetCaption(mail);

    bsSkinButton1 =
        Place(new TbsSkinButton(client, QStringLiteral("确定")), ClientWidth - 100, 168, 86, 30);
    bsSkinButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bsSkinButton1->OnClick = [this](QObject* sender) { bsSkinButton1Click(sender); };
}

void TForm2::bsSkinButton1Click(QObject* Sender)
{
    SetModalResult(mrOk);
}
