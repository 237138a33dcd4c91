#pragma once
// TForm6: the hidden settings form, an older copy of the main window's format
// and option panel. The program creates it last and never shows it; creating
// it fills its format list for the first category, which stores key 100 on
// the main window and clears its no-video flag. Its handlers write only the
// main window's working parameters, through IMainWindowView.

#include <memory>

#include "format_panel/OptionCombos.h"
#include "settings_form/MainWindowView.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Labels.h"
#include "vcl/controls/OfficeComboBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/Panel.h"
#include "vcl/core/Form.h"
#include "vcl/skins/SkinButton.h"
#include "vcl/skins/SkinComboBox.h"

class QLabel;
class TFFmpegVCL;

class TForm6 : public TForm {
public:
    // Builds the layout; Loaded() (TApplication::CreateForm) then runs
    // FormCreate. mainWindow must outlive the form.
    explicit TForm6(IMainWindowView& mainWindow, QWidget* owner = nullptr);
    ~TForm6() override;

    // Controls, owned by the form's widgets.
    TbsSkinPanel* bsSkinPanel2;
    TbsSkinTextLabel* bsSkinTextLabel5;
    TbsSkinOfficeComboBox* bsSkinOfficeComboBox1;  // format list
    TbsSkinOfficeComboBox* bsSkinOfficeComboBox2;  // category list
    TbsSkinButton* bsSkinButton1;
    TPanel* Panel1;  // the procedure buttons, beyond the right edge
    TButton* Button6;
    TButton* Button5;
    TButton* Button7;
    TButton* Button2;
    TButton* Button13;
    TButton* Button11;
    TButton* Button18;
    QLabel* Image1;
    TbsSkinPageControl* bsSkinPageControl1;
    TbsSkinTabSheet* bsSkinTabSheet1;
    TbsSkinTabSheet* bsSkinTabSheet2;
    TbsSkinTabSheet* 滤镜设置;  // named after its caption
    TbsSkinTabSheet* bsSkinTabSheet3;
    TbsSkinButton* bsSkinButton3;  // Cancel
    TbsSkinButton* bsSkinButton2;  // OK
    TbsSkinTextLabel* bsSkinTextLabel3;
    TbsSkinComboBox* bsSkinComboBox1;  // resolution
    TbsSkinTextLabel* bsSkinTextLabel2;
    TbsSkinTextLabel* bsSkinTextLabel6;
    TbsSkinComboBox* bsSkinComboBox2;  // video bit rate
    TbsSkinComboBox* bsSkinComboBox9;  // frame rate
    TbsSkinTextLabel* bsSkinTextLabel4;
    TbsSkinTextLabel* bsSkinTextLabel7;
    TbsSkinComboBox* bsSkinComboBox3;   // audio bit rate
    TbsSkinComboBox* bsSkinComboBox10;  // sample rate
    TbsSkinTextLabel* bsSkinTextLabel9;
    TbsSkinComboBox* bsSkinComboBox4;  // picture shape
    // Held as the layout has it; nothing uses it, and creating it loads
    // no library and starts no thread.
    std::unique_ptr<TFFmpegVCL> DURUR;

    void FormCreate(QObject* Sender);
    void bsSkinOfficeComboBox2Change(QObject* Sender);
    void bsSkinOfficeComboBox1Click(QObject* Sender);
    void bsSkinButton2Click(QObject* Sender);
    void bsSkinButton3Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button18Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Button13Click(QObject* Sender);
    void Button6Click(QObject* Sender);

    // The six option lists, indexed by TOptionKind.
    TOptionCombos OptionCombos() const;

private:
    void CreateFormatRow();
    void CreateProcedurePanel();
    void CreatePages();
    void CreateOptionPage();
    void BindEvents();

    // The catalogue key of the chosen category and format.
    int ChosenKey() const;

    IMainWindowView& FMainWindow;
};
