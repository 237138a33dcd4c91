// The hidden settings form's handlers: they chain by clicking the procedure
// buttons and write the main window's working parameters.
#include "settings_form/HiddenSettingsForm.h"

#include "catalogue/CatalogueView.h"
#include "catalogue/EncoderSettings.h"
#include "catalogue/OptionFill.h"
#include "catalogue/OptionText.h"
#include "vcl/core/Utf8Text.h"

void TForm6::FormCreate(QObject*)
{
    Button2->Click();
}

void TForm6::bsSkinOfficeComboBox2Change(QObject*)
{
    Button2->Click();
}

void TForm6::bsSkinOfficeComboBox1Click(QObject*)
{
    Button18->Click();
}

void TForm6::bsSkinButton2Click(QObject*)
{
    Button5->Click();
    Button13->Click();
    Close();
}

void TForm6::bsSkinButton3Click(QObject*)
{
    Close();
}

// The format list: the entries of the chosen category, then entry 0 chosen,
// which runs Button18 through the list's OnClick.
void TForm6::Button2Click(QObject*)
{
    TbsSkinOfficeComboBox& formats = *bsSkinOfficeComboBox1;
    formats.Items().Clear();
    const auto categories = HiddenCatalogue().Categories();
    const int category = bsSkinOfficeComboBox2->ItemIndex();
    if (category >= 0 && category < static_cast<int>(categories.size())) {
        for (const TFormatEntry& entry : categories[category].Entries) {
            TbsSkinOfficeItem* item = formats.Items().Add();
            item->SetTitle(Utf8Text(entry.Title));
            item->SetCaption(Utf8Text(entry.Caption));
            item->SetImageIndex(entry.ImageIndex);
        }
    }
    formats.SetItemIndex(0);
}

// The six option lists for the chosen entry; stores the key on the main
// window first, also for a key without an entry.
void TForm6::Button18Click(QObject*)
{
    const TOptionCombos combos = OptionCombos();
    ClearOptionCombos(combos);
    const TOptionRow* row =
        StartOptionFill(HiddenCatalogue(), ChosenKey(), FMainWindow.WorkingParameters());
    if (row)
        FillOptionCombos(combos, *row);
}

// The chosen entry's encoder settings and output name, over the current
// working parameters (nothing is reset first).
void TForm6::Button5Click(QObject*)
{
    ApplyEntrySettings(HiddenCatalogue(), ChosenKey(), FMainWindow.OutputFolderText().toStdString(),
                       FMainWindow.OverwriteOutputFile(), FMainWindow.WorkingParameters());
}

void TForm6::Button13Click(QObject*)
{
    ReadOptionTexts(OptionComboTexts(OptionCombos()), FMainWindow.WorkingParameters());
}

void TForm6::Button6Click(QObject*)
{
    ResetWorkingParameters(FMainWindow.WorkingParameters());
}
