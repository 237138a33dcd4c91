#pragma once
// The options dialog "选项". Its controls are the live options: the main
// window reads them when it needs them, so a change counts at once, and
// Cancel keeps it for this run. OK also saves them to option.ini; creating
// the dialog reads them from there.

#include <optional>

#include "app/settings/OptionSettings.h"
#include "platform/Thread.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckRadioBox.h"
#include "vcl/controls/Labels.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/Panel.h"
#include "vcl/core/Form.h"
#include "vcl/skins/SkinButton.h"
#include "vcl/skins/SkinComboBox.h"

class TCustomFFmpegVCL;

class TForm5 : public TForm {
    Q_OBJECT
public:
    // DURUR is the main window's conversion component, whose live preview
    // box 8 switches; both must outlive the dialog.
    TForm5(TCustomFFmpegVCL& DURUR, TSettings& settings, QWidget* owner = nullptr);

    // Radios 9 to 12 in that order, the last checked one winning; nullopt
    // when none is checked (the component's priority then stays).
    std::optional<TThreadPriority> ChosenThreadPriority() const;
    // The combo's number (1 when it is not one) in multi-thread mode, else 1.
    int FilesAtOnce() const;
    TAfterDone AfterDoneChoice() const;
    // Radio 3: an existing output file is overwritten, not renamed.
    bool OverwriteOutput() const;

    TbsSkinPageControl* bsSkinPageControl1;
    TbsSkinTabSheet* bsSkinTabSheet1;  // "CPU设置"
    TbsSkinTabSheet* bsSkinTabSheet2;  // "常规设置"

    TbsSkinGroupBox* bsSkinGroupBox1;  // "转换时CPU利用方式"
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox9;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox10;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox11;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox12;

    TbsSkinGroupBox* bsSkinGroupBox2;  // "转换参数"
    TbsSkinStdLabel* bsSkinStdLabel1;
    TbsSkinComboBox* bsSkinComboBox2;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox7;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox8;

    TbsSkinGroupBox* bsSkinGroupBox3;  // "转换工作完成后"
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox1;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox2;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox4;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox5;

    TbsSkinGroupBox* bsSkinGroupBox4;  // "如果输出文件存在时"
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox3;
    TbsSkinCheckRadioBox* bsSkinCheckRadioBox6;

    TbsSkinButton* bsSkinButton6;  // "确定"
    TbsSkinButton* bsSkinButton1;  // "取消"

    TPanel* Panel1;  // hidden: the procedure buttons
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;

    void FormCreate(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void bsSkinButton6Click(QObject* Sender);
    void bsSkinButton1Click(QObject* Sender);
    void bsSkinCheckRadioBox7Click(QObject* Sender);
    void bsSkinCheckRadioBox8Click(QObject* Sender);

private:
    void BuildCpuPage();
    void BuildGeneralPage();
    void BuildButtons();

    TCustomFFmpegVCL& FDURUR;
    TSettings& FSettings;
};
