/*
 * Builds the options dialog in code and moves its settings between the controls and the stored
 * option values. The constructor lays out two tab pages and the buttons, then hooks OnCreate. When
 * OnCreate fires it clicks the hidden read button, which loads ReadOptionSettings into the
 * controls. OK clicks the hidden write button, which gathers the controls into a TOptionValues for
 * WriteOptionSettings, and then closes with mrOk. The getters read the controls on every call, so
 * they give the current state whether or not it was saved, and the preview box passes its state to
 * the conversion component on each click.
 */
#include "app/options_dialog/OptionsDialog.h"

#include <array>
#include <utility>

#include "engine/component/FFmpegVCL.h"
#include "platform/Numbers.h"
#include "vcl/services/Dialogs.h"

namespace {
// Places a check box, or a radio when radio is set, at a fixed left offset, one row every 30
// pixels starting at 30: row 2 lands at y 90 and row 3 at 120.
TbsSkinCheckRadioBox* Box(QWidget* group, const QString& caption, bool radio, int row)
{
    auto* box = new TbsSkinCheckRadioBox(group, caption, radio);
    box->setGeometry(24, 30 + 30 * row, 440, 22);
    return box;
}

// A group box spanning the page width at the given top; the caller chooses its height.
TbsSkinGroupBox* Group(QWidget* page, const QString& caption, int top, int height)
{
    auto* group = new TbsSkinGroupBox(page, caption);
    group->setGeometry(12, top, 496, height);
    return group;
}

// Where RadioGroup stores the radio it creates, and the UTF-8 caption that radio gets.
struct TRadioPlace {
    TbsSkinCheckRadioBox** Radio;
    const char* Caption;
};

// A group box of radios, one a row; the radio at `checked` starts checked.
TbsSkinGroupBox* RadioGroup(QWidget* page, const QString& caption, int top,
                            std::initializer_list<TRadioPlace> radios, int checked)
{
    // The height is 36 pixels of frame plus 30 per radio: four radios give 156, so a group at top
    // 12 ends at 168, above the next group at 184.
    TbsSkinGroupBox* group = Group(page, caption, top, 36 + 30 * int(radios.size()));
    int row = 0;
    for (const TRadioPlace& place : radios) {
        *place.Radio = Box(group, QString::fromUtf8(place.Caption), true, row);
        // The row is compared before it is incremented, so checked counts from 0; a value past the
        // last row checks no radio.
        if (row++ == checked)
            (*place.Radio)->SetChecked(true);
    }
    return group;
}
}  // namespace

TForm5::TForm5(TCustomFFmpegVCL& DURUR, TSettings& settings, QWidget* owner)
    : TForm(owner), FDURUR(DURUR), FSettings(settings)
{
    SetCaption(QStringLiteral("选项"));
    // A single border without caption buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetClientSize(542, 550);
    SetPosition(TPosition::poMainFormCenter);

    bsSkinPageControl1 = new TbsSkinPageControl(Client());
    bsSkinPageControl1->setGeometry(8, 8, 526, 486);
    bsSkinTabSheet1 = bsSkinPageControl1->AddPage(QStringLiteral("CPU设置"));
    bsSkinTabSheet2 = bsSkinPageControl1->AddPage(QStringLiteral("常规设置"));
    BuildCpuPage();
    BuildGeneralPage();
    BuildButtons();
    // Settings are loaded when the form raises OnCreate, through the hidden read button, not here
    // in the constructor.
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
}

void TForm5::BuildCpuPage()
{
    bsSkinGroupBox1 = RadioGroup(bsSkinTabSheet1, QStringLiteral("转换时CPU利用方式"), 12,
                                 {{&bsSkinCheckRadioBox9, "系统空闲时进行"},
                                  {&bsSkinCheckRadioBox10, "最低优先级进行"},
                                  {&bsSkinCheckRadioBox11, "较低优先级进行"},
                                  {&bsSkinCheckRadioBox12, "正常优先级进行"}},
                                 3);

    bsSkinGroupBox2 = Group(bsSkinTabSheet1, QStringLiteral("转换参数"), 184, 170);
    bsSkinStdLabel1 = new TbsSkinStdLabel(
        bsSkinGroupBox2, QStringLiteral("程序最大运行线程数--（同时进行转换的文件个数）"));
    bsSkinStdLabel1->setGeometry(24, 30, 440, 20);
    bsSkinComboBox2 = new TbsSkinComboBox(bsSkinGroupBox2);
    bsSkinComboBox2->setGeometry(24, 56, 120, 24);
    // Items "1" to "19" sit at indexes 0 to 18; index 0 holds until the settings choose another.
    for (int count = 1; count <= 19; ++count)
        bsSkinComboBox2->Items().Add(QString::number(count));
    bsSkinComboBox2->SetItemIndex(0);
    // Box 7 starts checked and is hidden, and nothing in this file unchecks it, so FilesAtOnce
    // reads the combo and Button2Click stores its text; its click handler only enables or disables
    // the combo.
    bsSkinCheckRadioBox7 = Box(
        bsSkinGroupBox2, QStringLiteral("启用多线程模式   （同时进行转换的视频个数）"), false, 2);
    bsSkinCheckRadioBox7->SetChecked(true);
    bsSkinCheckRadioBox7->setVisible(false);
    bsSkinCheckRadioBox7->OnClick = [this](QObject* Sender) { bsSkinCheckRadioBox7Click(Sender); };
    // Box 8 switches the conversion component's preview on every click, not only when OK is
    // pressed.
    bsSkinCheckRadioBox8 = Box(bsSkinGroupBox2, QStringLiteral("转换时进行实时视频预览"), false, 3);
    bsSkinCheckRadioBox8->OnClick = [this](QObject* Sender) { bsSkinCheckRadioBox8Click(Sender); };
}

void TForm5::BuildGeneralPage()
{
    bsSkinGroupBox3 = RadioGroup(bsSkinTabSheet2, QStringLiteral("转换工作完成后"), 12,
                                 {{&bsSkinCheckRadioBox1, "自动打开输出文件夹"},
                                  {&bsSkinCheckRadioBox2, "自动关闭计算机"},
                                  {&bsSkinCheckRadioBox4, " 播放提示音乐"},
                                  {&bsSkinCheckRadioBox5, "不进行任何操作"}},
                                 0);
    bsSkinGroupBox4 = RadioGroup(bsSkinTabSheet2, QStringLiteral("如果输出文件存在时"), 184,
                                 {{&bsSkinCheckRadioBox3, "直接覆盖输出文件"},
                                  {&bsSkinCheckRadioBox6, "自动重命名输出文件"}},
                                 1);
}

void TForm5::BuildButtons()
{
    bsSkinButton6 = new TbsSkinButton(Client(), QStringLiteral("确定"));
    bsSkinButton6->setGeometry(354, 508, 84, 30);
    bsSkinButton6->OnClick = [this](QObject* Sender) { bsSkinButton6Click(Sender); };
    bsSkinButton1 = new TbsSkinButton(Client(), QStringLiteral("取消"));
    bsSkinButton1->setGeometry(446, 508, 84, 30);
    bsSkinButton1->OnClick = [this](QObject* Sender) { bsSkinButton1Click(Sender); };

    // A hidden panel holds the procedure buttons; FormCreate and OK call their Click to run the
    // read and write steps.
    Panel1 = new TPanel(Client());
    Panel1->setVisible(false);
    Button1 = new TButton(Panel1, QStringLiteral("读取ini"));
    Button1->OnClick = [this](QObject* Sender) { Button1Click(Sender); };
    Button2 = new TButton(Panel1, QStringLiteral("写ini"));
    Button2->OnClick = [this](QObject* Sender) { Button2Click(Sender); };
    Button3 = new TButton(Panel1, QStringLiteral("Button3"));
}

std::optional<TThreadPriority> TForm5::ChosenThreadPriority() const
{
    // Pairs each radio with its priority in the same order as the rows built in BuildCpuPage and
    // indexed in Button1Click.
    const std::array<std::pair<const TbsSkinCheckRadioBox*, TThreadPriority>, 4> radios{{
        {bsSkinCheckRadioBox9, TThreadPriority::tpIdle},
        {bsSkinCheckRadioBox10, TThreadPriority::tpLowest},
        {bsSkinCheckRadioBox11, TThreadPriority::tpLower},
        {bsSkinCheckRadioBox12, TThreadPriority::tpNormal},
    }};
    std::optional<TThreadPriority> chosen;
    for (const auto& [radio, priority] : radios)
        if (radio->Checked())
            chosen = priority;
    return chosen;
}

int TForm5::FilesAtOnce() const
{
    // An unchecked box means one file at a time; otherwise the combo text is parsed with 1 as the
    // fallback, so "4" gives 4 and an empty text gives 1.
    if (!bsSkinCheckRadioBox7->Checked())
        return 1;
    return StrToIntDef(bsSkinComboBox2->Text().toStdString(), 1);
}

TAfterDone TForm5::AfterDoneChoice() const
{
    // The first checked radio wins, in row order; box 5 needs no test because it is the fallback,
    // which also applies when no radio is checked.
    if (bsSkinCheckRadioBox1->Checked())
        return TAfterDone::adOpenFolder;
    if (bsSkinCheckRadioBox2->Checked())
        return TAfterDone::adPowerOff;
    if (bsSkinCheckRadioBox4->Checked())
        return TAfterDone::adPlaySound;
    return TAfterDone::adNothing;
}

bool TForm5::OverwriteOutput() const
{
    return bsSkinCheckRadioBox3->Checked();
}

void TForm5::FormCreate(QObject*)
{
    // Runs the load step by clicking the hidden read button.
    Button1->Click();
}

void TForm5::Button1Click(QObject*)
{
    const TOptionValues values = ReadOptionSettings(FSettings);
    // A missing thread count is passed as an empty string, and ThreadCountItem turns it into the
    // combo index.
    bsSkinComboBox2->SetItemIndex(ThreadCountItem(values.ThreadCount.value_or(QString())));
    const std::array<TbsSkinCheckRadioBox*, 4> afterDone{
        bsSkinCheckRadioBox1, bsSkinCheckRadioBox2, bsSkinCheckRadioBox4, bsSkinCheckRadioBox5};
    // Indexes by the enum's underlying value, so this array must follow TAfterDone's order, as
    // AfterDoneChoice does, and the value must be 0 to 3.
    afterDone[static_cast<size_t>(values.AfterDone)]->SetChecked(true);
    const std::array<TbsSkinCheckRadioBox*, 4> priority{
        bsSkinCheckRadioBox9, bsSkinCheckRadioBox10, bsSkinCheckRadioBox11, bsSkinCheckRadioBox12};
    // Same rule as above: TThreadPriority's value picks the row, which must be 0 to 3 in the order
    // idle, lowest, lower, normal.
    priority[static_cast<size_t>(values.ThreadPriority)]->SetChecked(true);
    (values.Overwrite ? bsSkinCheckRadioBox3 : bsSkinCheckRadioBox6)->SetChecked(true);
    // Runs its click handler, which switches the live preview at once.
    bsSkinCheckRadioBox8->SetChecked(values.ShowPreview);
}

void TForm5::Button2Click(QObject*)
{
    // Starts from default values; ThreadCount stays unset when box 7 is unchecked.
    TOptionValues values;
    if (bsSkinCheckRadioBox7->Checked())
        values.ThreadCount = bsSkinComboBox2->Text();
    values.AfterDone = AfterDoneChoice();
    values.ShowPreview = bsSkinCheckRadioBox8->Checked();
    // One radio of the group is always checked.
    values.ThreadPriority = ChosenThreadPriority().value_or(TThreadPriority::tpNormal);
    values.Overwrite = OverwriteOutput();
    WriteOptionSettings(FSettings, values);
}

void TForm5::bsSkinButton6Click(QObject*)
{
    // Saves first through the write button, then closes with mrOk.
    Button2->Click();
    SetModalResult(mrOk);
}

void TForm5::bsSkinButton1Click(QObject*)
{
    // Only closes; nothing is written to the settings.
    SetModalResult(mrCancel);
}

void TForm5::bsSkinCheckRadioBox7Click(QObject*)
{
    // The combo can be used only while multi-thread mode is on.
    bsSkinComboBox2->setEnabled(bsSkinCheckRadioBox7->Checked());
}

void TForm5::bsSkinCheckRadioBox8Click(QObject*)
{
    // Passes the state straight to the conversion component, so it takes effect before OK.
    FDURUR.SetPreview(bsSkinCheckRadioBox8->Checked());
}
