// The working parameters and the catalogue lists: categories, format entries, option lists and the
// restore of a row's choices.

#include "app/mainwindow/MainWindow.h"

#include <array>
#include <exception>
#include <optional>
#include <string>

#include "app/rows/RowExtras.h"
#include "app/rows/RowSettings.h"
#include "catalogue/EncoderSettings.h"
#include "catalogue/FormatEntries.h"
#include "catalogue/OptionFill.h"
#include "catalogue/OptionText.h"
#include "platform/Paths.h"
#include "vcl/core/Utf8Text.h"

namespace {

// Gives the lists back their enabled states when it goes, however the fill ends.
class TEnabledStates {
public:
    // Records each list's enabled state here. The destructor writes those states back, so whatever
    // the fill enables or disables in between is undone.
    explicit TEnabledStates(const TOptionCombos& ALists) : FLists(ALists)
    {
        for (int kind = 0; kind < OptionKindCount; ++kind)
            FEnabled[kind] = ALists[kind]->isEnabled();
    }
    TEnabledStates(const TEnabledStates&) = delete;
    TEnabledStates& operator=(const TEnabledStates&) = delete;
    ~TEnabledStates()
    {
        for (int kind = 0; kind < OptionKindCount; ++kind)
            FLists[kind]->setEnabled(FEnabled[kind]);
    }

private:
    TOptionCombos FLists;
    std::array<bool, OptionKindCount> FEnabled{};
};

// The catalogue key of the current choice takes the category combo's position first, then the
// format entry's. Callers pass bsSkinOfficeComboBox2 first, then bsSkinOfficeComboBox1.
int SelectedKey(const TbsSkinOfficeComboBox& ACategory, const TbsSkinOfficeComboBox& AFormat)
{
    return MainCatalogue().Key(ACategory.ItemIndex(), AFormat.ItemIndex());
}

}  // namespace

TOptionCombos TForm1::OptionCombos() const
{
    // OptionList indexes this array by the kind's numeric value, so the order here has to follow
    // TOptionKind's numbering.
    return {bsSkinComboBox1, bsSkinComboBox2,  bsSkinComboBox9,
            bsSkinComboBox3, bsSkinComboBox10, bsSkinComboBox4};
}

TbsSkinComboBox* TForm1::OptionList(TOptionKind AKind) const
{
    return OptionCombos()[static_cast<int>(AKind)];
}

TOptionPositions TForm1::OptionPositions() const
{
    TOptionPositions positions{};
    for (int kind = 0; kind < OptionKindCount; ++kind)
        positions[kind] = OptionList(TOptionKind(kind))->ItemIndex();
    return positions;
}

TFormatPosition TForm1::FormatPosition() const
{
    return {bsSkinOfficeComboBox2->ItemIndex(), bsSkinOfficeComboBox1->ItemIndex()};
}

void TForm1::SetOptionListsEnabled(bool AEnabled)
{
    const TOptionCombos lists = OptionCombos();
    // Disabling needs no catalogue lookup. Enabling asks the selected entry's option row which
    // lists it allows.
    if (!AEnabled) {
        for (TbsSkinComboBox* list : lists)
            list->setEnabled(false);
        return;
    }
    EnableOptionCombos(lists, MainCatalogue().FindOptionRow(
                                  SelectedKey(*bsSkinOfficeComboBox2, *bsSkinOfficeComboBox1)));
}

void TForm1::Button2Click(QObject* Sender)
{
    TbsSkinOfficeComboBox::TItems& items = bsSkinOfficeComboBox1->Items();
    // The previous category's entries go before the new ones are added.
    items.Clear();
    bsSkinOfficeComboBox1->update();
    const int position = bsSkinOfficeComboBox2->ItemIndex();
    // Raises for a position outside the categories.
    const int categoryNumber = MainCatalogue().CategoryNumber(position);
    const TCategoryItem& category = MainCatalogue().Categories()[position];
    for (const TFormatEntry& entry : category.Entries) {
        TbsSkinOfficeItem* item = items.Add();
        item->SetTitle(Utf8Text(entry.Title));
        item->SetCaption(Utf8Text(entry.Caption));
        // Every entry of a category shows the same picture, chosen by the category's number.
        item->SetImageIndex(categoryNumber);
    }
    bsSkinOfficeComboBox1->update();
    // Selecting the first entry fires the format combo's change handling, which refills the option
    // lists and, with a row selected, rewrites that row.
    bsSkinOfficeComboBox1->SetItemIndex(0);
}

void TForm1::Button5Click(QObject* Sender)
{
    // Loads the working parameters from the chosen entry, together with the output folder text and
    // the overwrite choice.
    ApplyEntrySettings(MainCatalogue(), SelectedKey(*bsSkinOfficeComboBox2, *bsSkinOfficeComboBox1),
                       OutputFolderText().toStdString(), OverwriteOutputFile(), *this);
}

void TForm1::Button6Click(QObject* Sender)
{
    ResetWorkingParameters(*this);
}

void TForm1::Button13Click(QObject* Sender)
{
    // Reads the six lists' current texts into the working parameters.
    ReadOptionTexts(OptionComboTexts(OptionCombos()), *this);
}

void TForm1::Button18Click(QObject* Sender)
{
    const TOptionCombos lists = OptionCombos();
    // While a batch runs the lists stay locked as Start left them; a restore
    // of the selected row still fills them.
    std::optional<TEnabledStates> locked;
    // This happens only while the component is working; outside a run the fill's own enabling
    // stands.
    if (DURUR.Working())
        locked.emplace(lists);
    // The lists are emptied even when no option row follows, and then they stay empty.
    ClearOptionCombos(lists);
    // Each list's change handler runs as its default is set, before the next
    // list is filled.
    if (const TOptionRow* row = StartOptionFill(
            MainCatalogue(), SelectedKey(*bsSkinOfficeComboBox2, *bsSkinOfficeComboBox1), *this))
        FillOptionCombos(lists, *row);
}

void TForm1::OptionListChange(TOptionKind AKind)
{
    TListItem* row = lvFiles->Selected();
    // Without a selected row, a list change touches nothing, not even the working parameters.
    if (!row)
        return;
    const TbsSkinComboBox* list = OptionList(AKind);
    row->SubItems().Set(siOptionCode,
                        Utf8Text(PatchOptionCode(row->SubItems()[siOptionCode].toStdString(), AKind,
                                                 list->ItemIndex())));
    // The parameter is read from the list's text before OptionParameterText formats it for the
    // row's column, so the column shows the new choice.
    ReadOptionText(AKind, list->Text().toStdString(), *this);
    row->SubItems().Set(OptionSubItem(AKind), Utf8Text(OptionParameterText(AKind, *this)));
    lvFiles->setFocus();
}

void TForm1::bsSkinComboBox1Change(QObject* Sender)
{
    OptionListChange(TOptionKind::Resolution);
}

void TForm1::bsSkinComboBox2Change(QObject* Sender)
{
    OptionListChange(TOptionKind::VideoBitrate);
}

void TForm1::bsSkinComboBox3Change(QObject* Sender)
{
    OptionListChange(TOptionKind::AudioBitrate);
}

void TForm1::bsSkinComboBox4Change(QObject* Sender)
{
    OptionListChange(TOptionKind::Shape);
}

void TForm1::bsSkinComboBox9Change(QObject* Sender)
{
    OptionListChange(TOptionKind::FrameRate);
}

void TForm1::bsSkinComboBox10Change(QObject* Sender)
{
    OptionListChange(TOptionKind::SampleRate);
}

void TForm1::bsSkinOfficeComboBox1Change(QObject* Sender)
{
    // This runs first, whether or not a row is selected, so the option lists take the new entry's
    // choices.
    Button18Click(this);
    const TbsSkinOfficeItem* entry =
        bsSkinOfficeComboBox1->Items()[bsSkinOfficeComboBox1->ItemIndex()];
    const std::string ext = ExtensionFromTitle(entry->Title().toStdString());
    TListItem* row = lvFiles->Selected();
    if (!row)
        return;
    // The entry's settings go into the working parameters, then into sub-items 10 to 23. After
    // that, Button13Click overwrites the option parameters with the refilled lists' texts.
    Button5Click(this);
    SetRowSettings(row, RowSettingsFromParameters(*this));
    Button13Click(this);
    // The option code is rebuilt from all six list positions, and RestoreSelectedRow decodes it
    // later.
    row->SubItems().Set(siOptionCode, Utf8Text(OptionCode(OptionPositions())));
    for (int kind = 0; kind < OptionKindCount; ++kind)
        row->SubItems().Set(OptionSubItem(TOptionKind(kind)),
                            Utf8Text(OptionParameterText(TOptionKind(kind), *this)));
    // The name Start numbers from takes the new extension too.
    const std::string base = OutputNameBase(*row).toStdString();
    const std::string outputName = row->SubItems()[siOutputName].toStdString();
    // Both names lose any folder part and take the new entry's extension in place of the old one.
    row->SubItems().Set(siOutputName, Utf8Text(ChangeFileExt(ExtractFileName(outputName), ext)));
    SetOutputNameBase(*row, Utf8Text(ChangeFileExt(ExtractFileName(base), ext)));
    row->SubItems().Set(siFormatCode, Utf8Text(FormatCode(FormatPosition())));
    lvFiles->setFocus();
}

void TForm1::bsSkinOfficeComboBox2Change(QObject* Sender)
{
    Button2Click(this);
}

void TForm1::lvFilesSelectItem(QObject* Sender, TListItem* Item, bool Selected)
{
    // An error ends the restore where it got to; the first event of a move
    // arrives while no row is selected.
    try {
        RestoreSelectedRow();
    } catch (const std::exception&) {
    }
}

void TForm1::RestoreSelectedRow()
{
    const TListItem* row = lvFiles->Selected();
    if (!row)
        return;
    // Both codes are decoded before any combo changes, because the change handlers rewrite this
    // row's format and option codes as they run.
    const auto format = DecodeFormatCode(row->SubItems()[siFormatCode].toStdString());
    const auto options = DecodeOptionCode(row->SubItems()[siOptionCode].toStdString());
    if (!format || !options)
        return;
    const QString fileName = row->Caption();
    // Both combos raise their change handling on every assignment: the
    // category refills the formats, the format refills the option lists.
    bsSkinOfficeComboBox2->SetItemIndex(format->CategoryPosition);
    bsSkinOfficeComboBox1->SetItemIndex(format->FormatPosition);
    // Each assignment runs that list's change handler, which writes the position back into the
    // row's option code.
    for (TOptionKind kind : OptionCodeOrder)
        OptionList(kind)->SetItemIndex((*options)[static_cast<int>(kind)]);
    // The slider returns to the start, and the row's file becomes the preview's file before
    // Button31Click previews it.
    bsSkinSlider1->SetValue(0);
    T_Movie_PLayer_FileName = fileName;
    Button31Click(this);
}
