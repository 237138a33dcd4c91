/*
 * Builds the hidden settings form's widgets in code and wires their events. The constructor places
 * the category and format row, a panel of procedure buttons and a page control whose first page
 * holds six option lists. It binds events last, so nothing set up along the way reaches a handler.
 * The category list is filled from HiddenCatalogue in catalogue order, so a list index is a
 * category index. ChosenKey turns the two lists' chosen indices into a catalogue key, and
 * OptionCombos hands the six option lists to the catalogue helpers in one fixed order.
 */
#include "settings_form/HiddenSettingsForm.h"

#include <QFont>
#include <QLabel>

#include "catalogue/CatalogueView.h"
#include "engine/component/FFmpegVCL.h"
#include "format_panel/CategoryPictures.h"
#include "vcl/core/Utf8Text.h"

namespace {

// Sets the size in pixels, not points, so the text height fits the fixed pixel geometry that Place
// gives every control.
QFont FontOfHeight(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Returns the control it was given, so a control can be made, placed and stored in a field in one
// expression; the coordinates are relative to the control's parent.
template <class TControl>
TControl* Place(TControl* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

// Every option list on the first page is made here, so all six share the Arial font.
TbsSkinComboBox* OptionCombo(QWidget* parent, int left, int top, int width, int height)
{
    auto* combo = Place(new TbsSkinComboBox(parent), left, top, width, height);
    combo->setFont(QFont(QStringLiteral("Arial")));
    return combo;
}

}  // namespace

// The steps run in order: the three builders, the OK and Cancel buttons, then BindEvents. Because
// events are bound last, filling and selecting lists during construction runs no handler.
// FormCreate only runs later, from Loaded().
TForm6::TForm6(IMainWindowView& mainWindow, QWidget* owner)
    : TForm(owner), DURUR(std::make_unique<TFFmpegVCL>()), FMainWindow(mainWindow)
{
    SetCaption(QStringLiteral("设置选项"));
    SetClientSize(958, 474);
    SetPosition(TPosition::poMainFormCenter);
    move(197, 218);
    setFont(FontOfHeight(QStringLiteral("Tahoma"), 11));

    CreateFormatRow();
    CreateProcedurePanel();
    CreatePages();
    // The page control spans tops 171 to 393 (171 + 222), so Cancel and OK at top 416 sit on one
    // row below it.
    bsSkinButton3 = Place(new TbsSkinButton(Client(), QStringLiteral("取消")), 594, 416, 69, 25);
    bsSkinButton2 = Place(new TbsSkinButton(Client(), QStringLiteral("确定")), 480, 416, 69, 25);
    BindEvents();
}

TForm6::~TForm6() = default;

void TForm6::CreateFormatRow()
{
    bsSkinPanel2 = Place(new TbsSkinPanel(Client()), 39, 36, 625, 109);
    bsSkinTextLabel5 =
        Place(new TbsSkinTextLabel(bsSkinPanel2, QStringLiteral("输出格式：")), 17, 48, 60, 13);

    const QFont listFont = FontOfHeight(QStringLiteral("宋体"), 12);
    // Format list: 215 + 400 = 615, which fits inside the 625-wide panel, to the right of the
    // category list at 83..209.
    bsSkinOfficeComboBox1 = Place(new TbsSkinOfficeComboBox(bsSkinPanel2), 215, 33, 400, 51);
    bsSkinOfficeComboBox1->setFont(listFont);
    bsSkinOfficeComboBox1->SetShowItemTitle(true);
    bsSkinOfficeComboBox1->SetShowItemImage(false);
    bsSkinOfficeComboBox1->SetItemHeight(60);
    bsSkinOfficeComboBox1->setMaxVisibleItems(4);

    bsSkinOfficeComboBox2 = Place(new TbsSkinOfficeComboBox(bsSkinPanel2), 83, 33, 126, 51);
    bsSkinOfficeComboBox2->setFont(listFont);
    bsSkinOfficeComboBox2->SetShowItemTitle(false);
    bsSkinOfficeComboBox2->SetShowItemImage(true);
    bsSkinOfficeComboBox2->SetItemHeight(50);
    bsSkinOfficeComboBox2->setMaxVisibleItems(4);
    bsSkinOfficeComboBox2->SetImages(CategoryPictures());
    // Items are appended in catalogue order, so item i is category i. Button2Click relies on this
    // when it indexes Categories() with this list's ItemIndex.
    for (const TCategoryItem& category : HiddenCatalogue().Categories()) {
        TbsSkinOfficeItem* item = bsSkinOfficeComboBox2->Items().Add();
        item->SetCaption(Utf8Text(category.Caption));
        item->SetImageIndex(category.ImageIndex);
    }
    // OnChange is only bound in BindEvents, so no format list is filled here. FormCreate fills it
    // later by clicking Button2.
    bsSkinOfficeComboBox2->SetItemIndex(0);  // raises nothing while the form is built

    bsSkinButton1 =
        Place(new TbsSkinButton(bsSkinPanel2, QStringLiteral("设置")), 621, 139, 55, 51);
    bsSkinButton1->setVisible(false);
}

void TForm6::CreateProcedurePanel()
{
    // The handlers drive these buttons by calling their Click(). The panel reaches past the
    // 958-wide client area: 690 + 305 = 995.
    Panel1 = Place(new TPanel(Client()), 690, 161, 305, 305);
    Button6 = Place(new TButton(Panel1, QStringLiteral("初始化数据")), 32, 47, 75, 25);
    Button5 = Place(new TButton(Panel1, QStringLiteral("根据combox添加数据")), 113, 47, 126, 25);
    Button7 = Place(new TButton(Panel1, QStringLiteral("确认oo数据")), 230, 47, 75, 25);
    Button2 = Place(new TButton(Panel1, QStringLiteral("添加combox")), 32, 78, 104, 25);
    Button13 = Place(new TButton(Panel1, QStringLiteral("确认预置选项数据")), 32, 109, 113, 25);
    Button11 = Place(new TButton(Panel1, QStringLiteral("onchange用")), 151, 78, 95, 25);
    Button18 =
        Place(new TButton(Panel1, QStringLiteral("根据combox添加预设选项")), 42, 163, 143, 25);
    Image1 = Place(new QLabel(Panel1), 46, 158, 171, 103);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(CategoryPicture(0, 128));
}

void TForm6::CreatePages()
{
    bsSkinPageControl1 = Place(new TbsSkinPageControl(Client()), 39, 171, 625, 222);
    // The four pages are added in this order, and only the first gets controls, from
    // CreateOptionPage.
    bsSkinTabSheet1 = bsSkinPageControl1->AddPage(QStringLiteral("标准参数设置"));
    bsSkinTabSheet2 = bsSkinPageControl1->AddPage(QStringLiteral("剪辑设置"));
    滤镜设置 = bsSkinPageControl1->AddPage(QStringLiteral("滤镜设置"));
    bsSkinTabSheet3 = bsSkinPageControl1->AddPage(QStringLiteral("文字水印"));
    bsSkinPageControl1->SetActivePage(bsSkinTabSheet1);
    CreateOptionPage();
}

void TForm6::CreateOptionPage()
{
    QWidget* page = bsSkinTabSheet1;
    // Every label is 13 pixels tall, and its caption is decoded from a UTF-8 literal.
    auto label = [page](const char* caption, int left, int top, int width) {
        return Place(new TbsSkinTextLabel(page, QString::fromUtf8(caption)), left, top, width, 13);
    };
    bsSkinTextLabel3 = label("视频分辨率：", 19, 24, 72);
    // The lists are made in screen order, not option order. OptionCombos puts them in order as 1,
    // 2, 9, 3, 10, 4.
    bsSkinComboBox1 = OptionCombo(page, 16, 43, 289, 20);
    bsSkinTextLabel2 = label("视频比特率：", 342, 24, 72);
    bsSkinTextLabel6 = label("视频帧率：", 16, 69, 60);
    bsSkinComboBox2 = OptionCombo(page, 342, 43, 251, 20);
    bsSkinComboBox9 = OptionCombo(page, 14, 88, 291, 20);
    bsSkinTextLabel4 = label("音频比特率：", 16, 114, 72);
    bsSkinTextLabel7 = label("音频采样率：", 342, 114, 72);
    bsSkinComboBox3 = OptionCombo(page, 16, 133, 289, 20);
    bsSkinComboBox10 = OptionCombo(page, 342, 133, 251, 20);
    bsSkinTextLabel9 = label("视频缩放：", 342, 69, 60);
    bsSkinComboBox4 = OptionCombo(page, 342, 88, 251, 20);
}

void TForm6::BindEvents()
{
    // Each lambda captures this. The controls are the form's own children, so no event outlives
    // the form.
    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    bsSkinOfficeComboBox2->OnChange = [this](QObject* sender) {
        bsSkinOfficeComboBox2Change(sender);
    };
    // The format list reacts to OnClick, not OnChange. Button2Click's SetItemIndex(0) reaches
    // Button18 this way.
    bsSkinOfficeComboBox1->OnClick = [this](QObject* sender) {
        bsSkinOfficeComboBox1Click(sender);
    };
    bsSkinButton2->OnClick = [this](QObject* sender) { bsSkinButton2Click(sender); };
    bsSkinButton3->OnClick = [this](QObject* sender) { bsSkinButton3Click(sender); };
    Button6->OnClick = [this](QObject* sender) { Button6Click(sender); };
    Button5->OnClick = [this](QObject* sender) { Button5Click(sender); };
    Button2->OnClick = [this](QObject* sender) { Button2Click(sender); };
    Button13->OnClick = [this](QObject* sender) { Button13Click(sender); };
    Button18->OnClick = [this](QObject* sender) { Button18Click(sender); };
}

// Combines the category index and the format index. At start-up both are 0, which gives the key
// 100 that FormCreate's chain stores on the main window.
int TForm6::ChosenKey() const
{
    return CatalogueKey(bsSkinOfficeComboBox2->ItemIndex(), bsSkinOfficeComboBox1->ItemIndex());
}

// The order is resolution, video bit rate, frame rate, audio bit rate, sample rate, picture shape.
// ClearOptionCombos, FillOptionCombos and OptionComboTexts all index by this position.
TOptionCombos TForm6::OptionCombos() const
{
    return {bsSkinComboBox1, bsSkinComboBox2,  bsSkinComboBox9,
            bsSkinComboBox3, bsSkinComboBox10, bsSkinComboBox4};
}
