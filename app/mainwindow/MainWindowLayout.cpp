// The main window's controls: where they sit, their captions and start
// states, and which handler each event runs.

#include "app/mainwindow/MainWindow.h"

#include <QMoveEvent>

#include "app/pictures/EmptyListPicture.h"
#include "app/pictures/ThemePictures.h"
#include "app/rows/RowLayout.h"
#include "catalogue/FormatEntries.h"
#include "format_panel/CategoryPictures.h"
#include "vcl/core/Utf8Text.h"

namespace {

// Client area of the window.
constexpr int ClientWidth = 839;
// The toolbar spans ClientWidth, and the hidden developer panel starts 10 pixels past ClientWidth,
// so both depend on these values.
constexpr int ClientHeight = 527;

// Placement is done inside the expression that creates the control and returns the same pointer
// with its own type. This lets creation, geometry and member assignment be written as one
// statement.
template <class T>
T* Place(T* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

// Picture sizes of the toolbar, the list panel and the preview panel.
constexpr int ToolBarPicture = 32;
// This size is used for the list panel's buttons and for the preview panel's buttons.
constexpr int PanelPicture = 16;

// A skinned button with the pictures of a theme icon: one-colour shapes in
// its skin's button-text colour (the fixed skin's on the toolbar), so they
// stand out on every skin's button faces.
struct TButtonLook {
    // The icon name is converted with fromLatin1 when the pictures are set.
    const char* IconName;
    int PictureSize;
    // This controls where the caption sits in relation to the picture: under it, beside it, or not
    // shown.
    Qt::ToolButtonStyle Style;
};

// The hint may be empty and the caption may be empty. The preview buttons pass no caption, and the
// toolbar and list buttons pass no hint.
TbsSkinButton* MakeButton(QWidget* parent, const QString& caption, const QString& hint,
                          const TButtonLook& look, QRect place)
{
    auto* button = new TbsSkinButton(parent, caption);
    button->setGeometry(place);
    button->SetHint(hint);
    button->setToolButtonStyle(look.Style);
    SetThemePictures(button, QString::fromLatin1(look.IconName), look.PictureSize, true);
    return button;
}

// A button of the toolbar: picture above the caption.
TbsSkinButton* ToolBarButton(QWidget* toolBar, const QString& caption, const char* iconName,
                             int left)
{
    // Every toolbar button is 64 by 52 pixels at top 3, so only the left edge varies. The slots
    // are 68 apart: 6, 74, 142, 210, 278, 346.
    return MakeButton(toolBar, caption, {}, {iconName, ToolBarPicture, Qt::ToolButtonTextUnderIcon},
                      QRect(left, 3, 64, 52));
}

}  // namespace

// The menus are built before the toolbar, because the add button is given bsSkinPopupMenu1.
// Handlers are bound last, once every control they reach exists. As a result, the category
// selection made while the pages are built happens before bsSkinOfficeComboBox2's OnChange is
// assigned, so Button2Click is not run by it.
TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    SetCaption(QStringLiteral("Morvik全能音频格式转换器"));
    SetClientSize(ClientWidth, ClientHeight);
    SetPosition(TPosition::poScreenCenter);

    OpenDialog1.Title = QStringLiteral("打开文件");
    OpenDialog2.Title = QStringLiteral("打开文件");
    // The second dialog is the multi-select one, while the first stays single-file.
    OpenDialog2.MultiSelect = true;

    CreateMenus();
    CreateToolBar();
    CreateFileListPanel();
    CreateSettingsPages();
    CreatePreviewPanel();
    CreateOffscreenControls();
    BindHandlers();
}

TForm1::~TForm1() = default;

// Each item the handlers or BindHandlers need is kept in a member. Separators are added by their
// "-" caption and are not kept, except MenuItem3.
void TForm1::CreateMenus()
{
    bsSkinMainMenu1 = std::make_unique<TMainMenu>(this);

    MenuFile = bsSkinMainMenu1->Add(QStringLiteral("文件"));
    Item111 = MenuFile->Add(QStringLiteral("添加一个文件"));
    Item121 = MenuFile->Add(QStringLiteral("添加多个文件"));
    N21 = MenuFile->Add(QStringLiteral("添加整个目录"));
    MenuFile->Add(QStringLiteral("-"));
    N4 = MenuFile->Add(QStringLiteral("退出"));

    MenuEdit = bsSkinMainMenu1->Add(QStringLiteral("编辑"));
    N111 = MenuEdit->Add(QStringLiteral("上移文件"));
    N2221 = MenuEdit->Add(QStringLiteral("下移文件"));
    MenuEdit->Add(QStringLiteral("-"));
    N13 = MenuEdit->Add(QStringLiteral("删除选择"));
    N14 = MenuEdit->Add(QStringLiteral("清空文件"));
    MenuEdit->Add(QStringLiteral("-"));
    N26 = MenuEdit->Add(QStringLiteral("重新命名"));

    MenuAction = bsSkinMainMenu1->Add(QStringLiteral("动作"));
    N7 = MenuAction->Add(QStringLiteral("开始转换"));
    N8 = MenuAction->Add(QStringLiteral("停止转换"));
    MenuAction->Add(QStringLiteral("-"));
    N10 = MenuAction->Add(QStringLiteral("暂停转换"));
    N11 = MenuAction->Add(QStringLiteral("继续继续"));

    MenuFunction = bsSkinMainMenu1->Add(QStringLiteral("功能"));
    N24 = MenuFunction->Add(QStringLiteral("转换设置"));
    N23 = MenuFunction->Add(QStringLiteral("软件皮肤"));

    MenuHelp = bsSkinMainMenu1->Add(QStringLiteral("帮助"));
    N15 = MenuHelp->Add(QStringLiteral("帮助系统"));
    N15->SetShortCut(QKeySequence(Qt::Key_F1));
    MenuHelp->Add(QStringLiteral("-"));
    N19 = MenuHelp->Add(QStringLiteral("官方网站"));
    N5 = MenuHelp->Add(QStringLiteral("关于软件"));

    // The move, delete, clear, rename, start, stop, pause and resume items all start disabled.
    for (TMenuItem* item : {N111, N2221, N13, N14, N26, N7, N8, N10, N11})
        item->SetEnabled(false);

    N11111 = bsSkinPopupMenu1.Add(QStringLiteral("添加一个文件"));
    N2222 = bsSkinPopupMenu1.Add(QStringLiteral("添加多个文件"));
    N3331 = bsSkinPopupMenu1.Add(QStringLiteral("添加整个目录"));

    MenuItem1 = bsSkinPopupMenu2.Add(QStringLiteral("打开快照目录"));
    MenuItem2 = bsSkinPopupMenu2.Add(QStringLiteral("设置快照目录"));
    MenuItem3 = bsSkinPopupMenu2.Add(QStringLiteral("-"));
    N27 = bsSkinPopupMenu2.Add(QStringLiteral("快照保存类型"));
    BMP1 = N27->Add(QStringLiteral("BMP文件"));
    JPG1 = N27->Add(QStringLiteral("JPG文件"));
    GIF1 = N27->Add(QStringLiteral("GIF文件"));
    PNG1 = N27->Add(QStringLiteral("PNG文件"));
    // The four snapshot types share group 1 as radio items, so checking one unchecks the others.
    // BMP is the one checked at start.
    for (TMenuItem* item : {BMP1, JPG1, GIF1, PNG1}) {
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
    }
    BMP1->SetChecked(true);
}

void TForm1::CreateToolBar()
{
    QWidget* client = Client();
    bsSkinToolBar2 = Place(new TbsSkinToolBar(client), 0, 0, ClientWidth, 58);
    // The toolbar keeps one fixed skin, whatever skin the window has.
    ApplyFixedSkin(bsSkinToolBar2);
    // The add button opens the popup menu that holds the three add commands, not a single handler.
    bsSkinMenuSpeedButton1 =
        Place(new TbsSkinMenuSpeedButton(bsSkinToolBar2, QStringLiteral("添加")), 6, 3, 64, 52);
    SetThemePictures(bsSkinMenuSpeedButton1, QStringLiteral("list-add"), ToolBarPicture, true);
    bsSkinMenuSpeedButton1->SetSkinPopupMenu(&bsSkinPopupMenu1);
    bsSkinButton2 =
        ToolBarButton(bsSkinToolBar2, QStringLiteral("开始"), "media-playback-start", 74);
    bsSkinButton10 =
        ToolBarButton(bsSkinToolBar2, QStringLiteral("停止"), "media-playback-stop", 142);
    bsSkinButton11 =
        ToolBarButton(bsSkinToolBar2, QStringLiteral("暂停"), "media-playback-pause", 210);
    // Resume takes the same left edge, 210, as pause.
    bsSkinButton12 =
        ToolBarButton(bsSkinToolBar2, QStringLiteral("继续"), "media-seek-forward", 210);
    bsSkinButton19 =
        ToolBarButton(bsSkinToolBar2, QStringLiteral("选项"), "preferences-system", 278);
    bsSkinButton9 =
        ToolBarButton(bsSkinToolBar2, QStringLiteral("皮肤"), "preferences-desktop-theme", 346);
    // The skin button is created and bound but is never shown.
    bsSkinButton9->setVisible(false);
    // The pause button lies on top of the resume button.
    bsSkinButton11->raise();
    // Only the add and options buttons are usable at start.
    for (TbsSkinButton* button : {bsSkinButton2, bsSkinButton10, bsSkinButton11, bsSkinButton12})
        button->setEnabled(false);
}

void TForm1::CreateFileListPanel()
{
    QWidget* client = Client();
    // The list view and bsSkinPanel5 cover the same 558 by 280 rectangle. The panel is created
    // later, so it lies on top and shows the empty-list picture over the list.
    bsSkinPanel1 = Place(new TbsSkinPanel(client), 4, 62, 566, 322);
    lvFiles = Place(new TbsSkinListView(bsSkinPanel1), 4, 4, 558, 280);
    lvFiles->SetGridLines(true);
    for (const TFileListColumn& column : FileListColumns())
        lvFiles->AddColumn(Utf8Text(column.Header), column.Width);
    bsSkinPanel5 = Place(new TbsSkinPanel(bsSkinPanel1), 4, 4, 558, 280);
    EmptyListPicture = Place(new QLabel(bsSkinPanel5), 0, 0, 558, 280);
    EmptyListPicture->setAlignment(Qt::AlignCenter);
    // The picture is drawn to the label's size, which was set by Place just before.
    EmptyListPicture->setPixmap(DrawEmptyListPicture(EmptyListPicture->size()));

    // The editor is a hidden child of the list view. Its exit and key handlers are bound in
    // BindHandlers.
    edt = new TEdit(lvFiles);
    edt->setVisible(false);

    // List buttons are 76 by 26 pixels at top 290, placed 80 apart: 4, 84, 164, 244, 324.
    const auto listButton = [this](const char* caption, const char* iconName, int left) {
        return MakeButton(bsSkinPanel1, QString::fromUtf8(caption), {},
                          {iconName, PanelPicture, Qt::ToolButtonTextBesideIcon},
                          QRect(left, 290, 76, 26));
    };
    bsSkinButton7 = listButton("删除", "edit-delete", 4);
    bsSkinButton8 = listButton("清空", "edit-clear-all", 84);
    bsSkinButton3 = listButton("上移", "go-up", 164);
    bsSkinButton4 = listButton("下移", "go-down", 244);
    bsSkinButton21 = listButton("重命名", "insert-text", 324);
    for (TbsSkinButton* button :
         {bsSkinButton7, bsSkinButton8, bsSkinButton3, bsSkinButton4, bsSkinButton21})
        button->setEnabled(false);
}

void TForm1::CreateSettingsPages()
{
    bsSkinPageControl1 = Place(new TbsSkinPageControl(Client()), 4, 388, 831, 135);
    bsSkinTabSheet1 = bsSkinPageControl1->AddPage(QStringLiteral("常规设置"));
    bsSkinTabSheet2 = bsSkinPageControl1->AddPage(QStringLiteral("音视频高级设置"));

    LabelFormat =
        Place(new TbsSkinStdLabel(bsSkinTabSheet1, QStringLiteral("输出格式：")), 8, 12, 80, 22);
    // Both office combos must exist before CreateCategoryList, which skins and fills them.
    bsSkinOfficeComboBox2 = Place(new TbsSkinOfficeComboBox(bsSkinTabSheet1), 90, 8, 170, 30);
    bsSkinOfficeComboBox1 = Place(new TbsSkinOfficeComboBox(bsSkinTabSheet1), 266, 8, 550, 30);
    CreateCategoryList();
    LabelFolder =
        Place(new TbsSkinStdLabel(bsSkinTabSheet1, QStringLiteral("输出文件夹：")), 8, 56, 80, 22);
    Video_OutPut_Folder_Edit = Place(new TbsSkinEdit(bsSkinTabSheet1), 90, 52, 590, 26);
    // The folder cannot be typed in. It changes only through the handlers bound to the edit's
    // click and to the two buttons beside it.
    Video_OutPut_Folder_Edit->setReadOnly(true);
    bsSkinButton5 =
        Place(new TbsSkinButton(bsSkinTabSheet1, QStringLiteral("浏览")), 686, 52, 62, 26);
    bsSkinButton6 =
        Place(new TbsSkinButton(bsSkinTabSheet1, QStringLiteral("打开")), 754, 52, 62, 26);

    // The fields are references to the member pointers, so assigning through an entry in the loop
    // sets the members themselves.
    struct OptionList {
        TbsSkinStdLabel*& label;
        TbsSkinComboBox*& list;
        const char* caption;
        int column;
        int row;
    };
    const OptionList lists[] = {
        {LabelResolution, bsSkinComboBox1, "视频分辨率：", 0, 0},
        {LabelVideoBitrate, bsSkinComboBox2, "视频比特率：", 1, 0},
        {LabelFrameRate, bsSkinComboBox9, "视频帧率：", 2, 0},
        {LabelAudioBitrate, bsSkinComboBox3, "音频比特率：", 0, 1},
        {LabelSampleRate, bsSkinComboBox10, "音频采样率：", 1, 1},
        {LabelShape, bsSkinComboBox4, "视频缩放：", 2, 1},
    };
    for (const OptionList& entry : lists) {
        // The lists lie in a three-by-two grid with cells 272 wide and 44 high. For example, the
        // sample rate entry, at column 1 and row 1, gives left 280 and top 56: its label sits at
        // 280,60 and its list at 366,56.
        const int left = 8 + entry.column * 272;
        const int top = 12 + entry.row * 44;
        entry.label = Place(new TbsSkinStdLabel(bsSkinTabSheet2, QString::fromUtf8(entry.caption)),
                            left, top + 4, 84, 22);
        entry.list = Place(new TbsSkinComboBox(bsSkinTabSheet2), left + 86, top, 170, 28);
    }
}

void TForm1::CreateCategoryList()
{
    // Both office combos draw with the fixed skin and show the icon of the
    // category number.
    const std::vector<QPixmap> icons = CategoryPictures();
    // Both combos get the same icon list, so a category number picks the same picture in either
    // one.
    for (TbsSkinOfficeComboBox* list : {bsSkinOfficeComboBox2, bsSkinOfficeComboBox1}) {
        ApplyFixedSkin(list);
        list->SetImages(icons);
    }
    // The category combo shows captions only and uses shorter rows than the format combo, 50
    // against 60.
    bsSkinOfficeComboBox2->SetShowItemTitle(false);
    bsSkinOfficeComboBox2->SetItemHeight(50);
    bsSkinOfficeComboBox1->SetItemHeight(60);

    // The four categories never change; the first is chosen at start-up.
    for (const TCategoryItem& category : MainCategories()) {
        TbsSkinOfficeItem* item = bsSkinOfficeComboBox2->Items().Add();
        item->SetCaption(Utf8Text(category.Caption));
        item->SetImageIndex(category.ImageIndex);
    }
    bsSkinOfficeComboBox2->SetItemIndex(0);
}

void TForm1::CreatePreviewPanel()
{
    bsSkinPanel3 = Place(new TbsSkinPanel(Client()), 574, 62, 261, 322);
    auto* caption = Place(new TLabel(bsSkinPanel3, QStringLiteral("视频预览")), 10, 4, 200, 20);
    caption->setObjectName(QStringLiteral("PreviewCaption"));
    Panel6 = Place(new TScreenPanel(bsSkinPanel3), 10, 28, 240, 145);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    bsSkinSlider1 = Place(new TbsSkinSlider(bsSkinPanel3), 10, 180, 241, 22);

    // Picture buttons with hints only.
    const auto playerButton = [this](const char* hint, const char* iconName, int left) {
        return MakeButton(bsSkinPanel3, {}, QString::fromUtf8(hint),
                          {iconName, PanelPicture, Qt::ToolButtonIconOnly},
                          QRect(left, 210, 32, 28));
    };
    bsSkinButton13 = playerButton("播放", "media-playback-start", 10);
    bsSkinButton14 = playerButton("暂停", "media-playback-pause", 46);
    bsSkinButton15 = playerButton("停止", "media-playback-stop", 82);
    bsSkinButton16 = playerButton("静音", "audio-volume-high", 118);
    // Both mute buttons share the slot at 118, and bsSkinButton20 starts hidden.
    bsSkinButton20 = playerButton("静音", "audio-volume-muted", 118);
    bsSkinButton20->setVisible(false);
    bsSkinButton22 = playerButton("快照", "camera-photo", 182);
    bsSkinButton23 = playerButton("设置", "emblem-system", 218);
    // The snapshot menu is also the button's context menu.
    bsSkinButton23->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click point is mapped to screen coordinates, because Popup takes a global position.
    connect(bsSkinButton23, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QPoint screen = bsSkinButton23->mapToGlobal(at);
        bsSkinPopupMenu2.Popup(screen.x(), screen.y());
    });
}

void TForm1::CreateOffscreenControls()
{
    // Developer controls that behaviour reads; the user never sees them.
    Panel5 = Place(new TPanel(Client()), ClientWidth + 10, 0, 400, 500);
    Panel5->setVisible(false);

    btnAdd = new TButton(Panel5, QStringLiteral("Open添加一个文件"));
    btnStart = new TButton(Panel5, QStringLiteral("Start"));
    btnStop = new TButton(Panel5, QStringLiteral("Stop"));
    btnPause = new TButton(Panel5, QStringLiteral("Pause"));
    btnResume = new TButton(Panel5, QStringLiteral("Resume"));
    btnRemove = new TButton(Panel5, QStringLiteral("Remove"));
    btnClear = new TButton(Panel5, QStringLiteral("Clear"));
    for (TButton* button : {btnStart, btnStop, btnPause, btnResume, btnRemove, btnClear})
        button->setEnabled(false);

    ListBox1 = new TListBox(Panel5);
    ProgressBar1 = new TProgressBar(Panel5);
    chkThreadMode = new TCheckBox(Panel5, QStringLiteral("Thread Mode"));
    // Thread mode and open-paused start checked, and stay-on-top starts unchecked.
    chkThreadMode->SetChecked(true);

    cboVideoDriver = new TComboBox(Panel5);
    for (const char* name : {"Default", "DDraw", "GDI"})
        cboVideoDriver->Items().Add(QString::fromLatin1(name));
    cboVideoDriver->SetItemIndex(0);
    cboAudioDriver = new TComboBox(Panel5);
    for (const char* name : {"Default", "DSound", "waveOut"})
        cboAudioDriver->Items().Add(QString::fromLatin1(name));
    cboAudioDriver->SetItemIndex(0);
    chkOpenPaused = new TCheckBox(Panel5, QStringLiteral("Open Paused"));
    chkOpenPaused->SetChecked(true);
    chkStayOnTop = new TCheckBox(Panel5, QStringLiteral("Stay On Top"));
    cboScreens = new TComboBox(Panel5);

    TrackBar2 = new TTrackBar(Panel5);
    TrackBar2->SetMin(0);
    TrackBar2->SetMax(128);
    // The track bar runs from 0 to 128 and starts at its maximum.
    TrackBar2->SetPosition(128);
    Label2 = new TLabel(Panel5, QStringLiteral("N/A"));
    Label3 = new TLabel(Panel5, QStringLiteral("N/A"));
    cboVideo = new TComboBox(Panel5);
    cboAudio = new TComboBox(Panel5);
    cboSubtitle = new TComboBox(Panel5);
    for (TComboBox* list : {cboVideo, cboAudio, cboSubtitle})
        list->setEnabled(false);

    mmoLog = new TMemo(Panel5);
    // A long batch writes many lines; the memo keeps the latest.
    mmoLog->setMaximumBlockCount(10000);
}

// Most events go through bind. The select-item, key-down and mouse-down/up events have other
// signatures, so they are assigned directly and never pass through CommandProbe.
void TForm1::BindHandlers()
{
    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnCloseQuery = [this](QObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };

    const auto bind = [this](TNotifyEvent& event, TClickHandler handler) {
        // The handler is captured by value. CommandProbe is checked each time the event fires, not
        // when it is bound. While a probe is set, it receives the member pointer and the handler
        // is not run.
        event = [this, handler](QObject* sender) {
            if (CommandProbe)
                CommandProbe(handler);
            else
                (this->*handler)(sender);
        };
    };

    // Menus.
    bind(Item111->OnClick, &TForm1::btnAddClick);
    bind(Item121->OnClick, &TForm1::Button8Click);
    bind(N21->OnClick, &TForm1::N21Click);
    bind(N4->OnClick, &TForm1::N4Click);
    // The edit and action menu items run the same handlers as the list panel's buttons and the
    // toolbar buttons, so the two paths behave alike.
    bind(N111->OnClick, &TForm1::bsSkinButton3Click);
    bind(N2221->OnClick, &TForm1::bsSkinButton4Click);
    bind(N13->OnClick, &TForm1::bsSkinButton7Click);
    bind(N14->OnClick, &TForm1::bsSkinButton8Click);
    bind(N26->OnClick, &TForm1::N26Click);
    bind(N7->OnClick, &TForm1::bsSkinButton2Click);
    bind(N8->OnClick, &TForm1::bsSkinButton10Click);
    bind(N10->OnClick, &TForm1::bsSkinButton11Click);
    bind(N11->OnClick, &TForm1::bsSkinButton12Click);
    bind(N24->OnClick, &TForm1::N24Click);
    bind(N23->OnClick, &TForm1::N23Click);
    bind(N15->OnClick, &TForm1::N15Click);
    bind(N19->OnClick, &TForm1::N19Click);
    bind(N5->OnClick, &TForm1::N5Click);
    bind(N11111->OnClick, &TForm1::btnAddClick);
    bind(N2222->OnClick, &TForm1::N2222Click);
    bind(N3331->OnClick, &TForm1::N3331Click);
    bind(MenuItem1->OnClick, &TForm1::MenuItem1Click);
    bind(MenuItem2->OnClick, &TForm1::MenuItem2Click);
    bind(BMP1->OnClick, &TForm1::BMP1Click);
    bind(JPG1->OnClick, &TForm1::JPG1Click);
    bind(GIF1->OnClick, &TForm1::GIF1Click);
    bind(PNG1->OnClick, &TForm1::PNG1Click);

    // Toolbar.
    bind(bsSkinButton2->OnClick, &TForm1::bsSkinButton2Click);
    bind(bsSkinButton10->OnClick, &TForm1::bsSkinButton10Click);
    bind(bsSkinButton11->OnClick, &TForm1::bsSkinButton11Click);
    bind(bsSkinButton12->OnClick, &TForm1::bsSkinButton12Click);
    bind(bsSkinButton19->OnClick, &TForm1::bsSkinButton19Click);
    bind(bsSkinButton9->OnClick, &TForm1::bsSkinButton9Click);

    // File list panel.
    lvFiles->OnSelectItem = [this](QObject* sender, TListItem* item, bool selected) {
        lvFilesSelectItem(sender, item, selected);
    };
    bind(lvFiles->OnClick, &TForm1::lvFilesClick);
    bind(lvFiles->OnDblClick, &TForm1::lvFilesDblClick);
    bind(edt->OnExit, &TForm1::edtExit);
    edt->OnKeyDown = [this](QObject* sender, int& key, TShiftState shift) {
        edtKeyDown(sender, key, shift);
    };
    bind(bsSkinButton7->OnClick, &TForm1::bsSkinButton7Click);
    bind(bsSkinButton8->OnClick, &TForm1::bsSkinButton8Click);
    bind(bsSkinButton3->OnClick, &TForm1::bsSkinButton3Click);
    bind(bsSkinButton4->OnClick, &TForm1::bsSkinButton4Click);
    bind(bsSkinButton21->OnClick, &TForm1::bsSkinButton21Click);

    // Settings pages.
    bind(bsSkinOfficeComboBox2->OnChange, &TForm1::bsSkinOfficeComboBox2Change);
    bind(bsSkinOfficeComboBox1->OnChange, &TForm1::bsSkinOfficeComboBox1Change);
    bind(Video_OutPut_Folder_Edit->OnClick, &TForm1::Video_OutPut_Folder_EditClick);
    bind(bsSkinButton5->OnClick, &TForm1::bsSkinButton5Click);
    bind(bsSkinButton6->OnClick, &TForm1::bsSkinButton6Click);
    bind(bsSkinComboBox1->OnChange, &TForm1::bsSkinComboBox1Change);
    bind(bsSkinComboBox2->OnChange, &TForm1::bsSkinComboBox2Change);
    bind(bsSkinComboBox3->OnChange, &TForm1::bsSkinComboBox3Change);
    bind(bsSkinComboBox4->OnChange, &TForm1::bsSkinComboBox4Change);
    bind(bsSkinComboBox9->OnChange, &TForm1::bsSkinComboBox9Change);
    bind(bsSkinComboBox10->OnChange, &TForm1::bsSkinComboBox10Change);

    // Preview panel.
    bsSkinSlider1->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState shift,
                                        int x, int y) {
        bsSkinSlider1MouseDown(sender, button, shift, x, y);
    };
    bsSkinSlider1->OnMouseUp = [this](QObject* sender, TMouseButton button, TShiftState shift,
                                      int x,
                                      int y) { bsSkinSlider1MouseUp(sender, button, shift, x, y); };
    bind(bsSkinButton13->OnClick, &TForm1::bsSkinButton13Click);
    bind(bsSkinButton14->OnClick, &TForm1::bsSkinButton14Click);
    bind(bsSkinButton15->OnClick, &TForm1::bsSkinButton15Click);
    bind(bsSkinButton16->OnClick, &TForm1::bsSkinButton16Click);
    bind(bsSkinButton20->OnClick, &TForm1::bsSkinButton20Click);
    bind(bsSkinButton22->OnClick, &TForm1::bsSkinButton22Click);
    bind(bsSkinButton23->OnClick, &TForm1::bsSkinButton23Click);
    bsSkinButton23->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState shift,
                                         int x, int y) {
        bsSkinButton23MouseDown(sender, button, shift, x, y);
    };
    bind(TrackBar2->OnChange, &TForm1::TrackBar2Change);

    // Hidden buttons.
    bind(btnAdd->OnClick, &TForm1::btnAddClick);
    bind(btnStart->OnClick, &TForm1::btnStartClick);
    bind(btnStop->OnClick, &TForm1::btnStopClick);
    bind(btnPause->OnClick, &TForm1::btnPauseClick);
    bind(btnResume->OnClick, &TForm1::btnResumeClick);
    bind(btnRemove->OnClick, &TForm1::btnRemoveClick);
    bind(btnClear->OnClick, &TForm1::btnClearClick);

    // Components.
    Settings.SetOnReport(
        [this](const QString& message) { FFLogger.Log(this, llError, message.toStdString()); });
    Settings.SetOnNotice([this] { QueueSettingsNotices(); });
    FFLogger.SetOnLog(
        [this](const void* sender, uint32_t threadID, TLogLevel level, const std::string& message) {
            FFLoggerLog(sender, threadID, level, message);
        });
    DURUR.SetOnProgress(
        [this](TCustomFFmpegVCL* sender, PProgressInfo info) { DURURProgress(sender, info); });
    DURUR.SetOnTerminate([this](TCustomFFmpegVCL* sender, const TTerminateInfo& info) {
        DURURTerminate(sender, info);
    });
    // A row's output name is provisional until Start decides every target
    // and refuses collisions itself; each task still checks as it starts.
    DURUR.SetCheckOtherTasks(false);
    // screenWidth and screenHeight are passed by reference, so FFPlayerFileOpen can set the size
    // the player uses for its screen.
    FFPlayer.SetOnFileOpen([this](TCustomPlayer* sender, int64_t duration, int32_t width,
                                  int32_t height, int32_t& screenWidth, int32_t& screenHeight) {
        FFPlayerFileOpen(sender, duration, width, height, screenWidth, screenHeight);
    });
    FFPlayer.SetOnPosition(
        [this](TCustomPlayer* sender, int64_t pts) { FFPlayerPosition(sender, pts); });
    FFPlayer.SetOnState(
        [this](TCustomPlayer* sender, TPlayState state) { FFPlayerState(sender, state); });
    FFPlayer.SetOnHook([this](TCustomPlayer* sender, TBitmap* bitmap, int64_t pts) {
        FFPlayerHook(sender, bitmap, pts);
    });
}

// The base handling runs first, then the player is told to update its screen position, because the
// preview area's place on screen changes when the window moves.
void TForm1::moveEvent(QMoveEvent* event)
{
    TForm::moveEvent(event);
    FFPlayer.UpdateScreenPosition();
}
