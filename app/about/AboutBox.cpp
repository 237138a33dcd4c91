/*
 * Builds the About dialog in its constructor at a fixed client size. It lays out a drawn picture,
 * a bold enlarged title, the version, and link labels for the home page and the support address,
 * each behind a caption. The OK button's click handler sets mrOk as the modal result.
 */
#include "app/about/AboutBox.h"

#include "app/about/ContactAddresses.h"
#include "app/pictures/AboutPicture.h"
#include "vcl/services/Dialogs.h"

namespace {

// Client size in pixels. The OK button's left edge is derived from the width: 430 - 100 = 330.
constexpr int AboutWidth = 430;
constexpr int AboutHeight = 210;

}  // namespace

TForm2::TForm2()
{
    setObjectName(QStringLiteral("Form2"));
    SetCaption(QStringLiteral("关于软件"));
    SetClientSize(AboutWidth, AboutHeight);
    SetPosition(TPosition::poMainFormCenter);
    QWidget* client = Client();

    Picture = new QLabel(client);
    Picture->setGeometry(14, 14, 120, 140);
    // The picture is drawn for the label's size, so setGeometry must come first; here it is 120 by
    // 140.
    Picture->setPixmap(DrawAboutPicture(Picture->size()));

    ProductLabel = new TbsSkinStdLabel(client, QStringLiteral("Morvik全能音频格式转换器"));
    ProductLabel->setGeometry(150, 16, 270, 26);
    QFont title = ProductLabel->font();
    title.setBold(true);
    // Enlarges the inherited point size by a quarter, so 8 pt becomes 10 pt.
    title.setPointSizeF(title.pointSizeF() * 1.25);
    ProductLabel->setFont(title);
    VersionLabel = new TbsSkinStdLabel(client, QStringLiteral("版本:13.2.5.0"));
    VersionLabel->setGeometry(150, 48, 270, 22);

    // Each link shows its address; the e-mail link without its scheme.
    SiteCaption = new TbsSkinStdLabel(client, QStringLiteral("官方网站："));
    SiteCaption->setGeometry(150, 84, 90, 22);
    SiteLink = new TbsSkinLinkLabel(client, HomepageAddress());
    SiteLink->setGeometry(240, 84, 180, 22);
    MailCaption = new TbsSkinStdLabel(client, QStringLiteral("支持E-Mail："));
    MailCaption->setGeometry(150, 112, 90, 22);
    const QString mail = SupportMailAddress();
    // SupportMailAddress gives a bare address, so the link target needs the scheme prefixed, while
    // the caption is set back to the bare form.
    MailLink = new TbsSkinLinkLabel(client, QStringLiteral("mailto:") + mail);
    MailLink->SetCaption(mail);
    MailLink->setGeometry(240, 112, 180, 22);

    bsSkinButton1 = new TbsSkinButton(client, QStringLiteral("确定"));
    // An 86 px wide button placed 100 px from the right edge leaves a 14 px margin, the same as
    // the picture's left inset.
    bsSkinButton1->setGeometry(AboutWidth - 100, 168, 86, 30);
    bsSkinButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bsSkinButton1->OnClick = [this](QObject* sender) { bsSkinButton1Click(sender); };
}

void TForm2::bsSkinButton1Click(QObject* Sender)
{
    // The sender is not used.
    SetModalResult(mrOk);
}
