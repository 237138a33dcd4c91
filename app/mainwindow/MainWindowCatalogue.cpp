// The working parameters and the catalogue lists: categories, format entries, option lists and the
// restore of a row's choices.

#include "app/mainwindow/MainWindow.h"

#include <array>
#include <exception>
#include <string>

#include "app/rows/RowSettings.h"
#include "catalogue/EncoderSettings.h"
#include "catalogue/FormatEntries.h"
#include "catalogue/OptionFill.h"
#include "catalogue/OptionText.h"
#include "platform/Paths.h"

namespace {

// The length is passed explicitly, so a view that is not null-terminated, or that points into a
// larger string, converts only its own characters.
QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The catalogue builds the key from two positions, the category combo's first and the format
// combo's second, so the same pair of positions always gives the same entry.
int SelectedKey(const TbsSkinOfficeComboBox& category, const TbsSkinOfficeComboBox& format)
{
    return MainCatalogue().Key(category.ItemIndex(), format.ItemIndex());
}

}  // namespace

// The combo numbering does not follow the kinds: frame rate uses box 9, sample rate box 10 and
// shape box 4. Only the six listed kinds have a list; any other value falls through to nullptr.
TbsSkinComboBox* TForm1::OptionList(TOptionKind AKind) const
{
    switch (AKind) {
    case TOptionKind::Resolution:
        return bsSkinComboBox1;
    case TOptionKind::VideoBitrate:
        return bsSkinComboBox2;
    case TOptionKind::FrameRate:
        return bsSkinComboBox9;
    case TOptionKind::AudioBitrate:
        return bsSkinComboBox3;
    case TOptionKind::SampleRate:
        return bsSkinComboBox10;
    case TOptionKind::Shape:
        return bsSkinComboBox4;
    }
    return nullptr;
}

// Kinds are walked as the integers 0 to OptionKindCount-1 and cast, so the array is ordered by the
// enum's values, not by the combo numbers.
TOptionPositions TForm1::OptionPositions() const
{
    TOptionPositions positions{};
    for (int kind = 0; kind < OptionKindCount; ++kind)
        positions[kind] = OptionList(TOptionKind(kind))->ItemIndex();
    return positions;
}

// The category position comes first and the format position second, the same order SelectedKey
// uses.
TFormatPosition TForm1::FormatPosition() const
{
    return {bsSkinOfficeComboBox2->ItemIndex(), bsSkinOfficeComboBox1->ItemIndex()};
}

bool TForm1::OverwriteOutput() const
{
    // The options dialog's radio once the window is given the dialog.
    return true;
}

// The format list is emptied before the category position is read, so if CategoryNumber raises,
// the format combo is left empty.
void TForm1::Button2Click(QObject* Sender)
{
    TbsSkinOfficeComboBox::TItems& items = bsSkinOfficeComboBox1->Items();
    items.Clear();
    bsSkinOfficeComboBox1->update();
    const int position = bsSkinOfficeComboBox2->ItemIndex();
    // Raises for a position outside the categories.
    const int categoryNumber = MainCatalogue().CategoryNumber(position);
    // CategoryNumber has already checked the position, so this indexing is reached only for a
    // valid category.
    const TCategoryItem& category = MainCatalogue().Categories()[position];
    for (const TFormatEntry& entry : category.Entries) {
        TbsSkinOfficeItem* item = items.Add();
        item->SetTitle(Utf8(entry.Title));
        item->SetCaption(Utf8(entry.Caption));
        // Every format row takes its category's number as its picture, so all formats of a
        // category show that category's icon.
        item->SetImageIndex(categoryNumber);
    }
    bsSkinOfficeComboBox1->update();
    // Selecting the first entry runs the format combo's change handling, which refills the option
    // lists from that entry.
    bsSkinOfficeComboBox1->SetItemIndex(0);
}

// This loads the selected entry's settings, the output folder text and the overwrite flag into the
// form's working parameters.
void TForm1::Button5Click(QObject* Sender)
{
    ApplyEntrySettings(MainCatalogue(), SelectedKey(*bsSkinOfficeComboBox2, *bsSkinOfficeComboBox1),
                       Video_OutPut_Folder_Edit->Text().toStdString(), OverwriteOutput(), *this);
}

void TForm1::Button6Click(QObject* Sender)
{
    ResetWorkingParameters(*this);
}

void TForm1::Button13Click(QObject* Sender)
{
    // The texts are indexed by kind in the same way as OptionPositions, so ReadOptionTexts
    // receives them in enum order.
    std::array<std::string, OptionKindCount> texts;
    for (int kind = 0; kind < OptionKindCount; ++kind)
        texts[kind] = OptionList(TOptionKind(kind))->Text().toStdString();
    ReadOptionTexts(texts, *this);
}

void TForm1::Button18Click(QObject* Sender)
{
    // Clearing and enabling do not depend on order, so here the lists are taken in combo-number
    // order.
    const std::array<TbsSkinComboBox*, OptionKindCount> lists = {bsSkinComboBox1, bsSkinComboBox2,
                                                                 bsSkinComboBox3, bsSkinComboBox4,
                                                                 bsSkinComboBox9, bsSkinComboBox10};
    // While a batch runs the lists stay locked as Start left them; only a
    // restore of a selected row fills them then.
    const bool locked = DURUR.Working();
    for (TbsSkinComboBox* list : lists)
        list->Items().Clear();
    if (!locked)
        for (TbsSkinComboBox* list : lists)
            list->setEnabled(true);
    // A null result means the selected key has no option row, and every list is left empty.
    const TOptionRow* row = StartOptionFill(
        MainCatalogue(), SelectedKey(*bsSkinOfficeComboBox2, *bsSkinOfficeComboBox1), *this);
    if (!row)
        return;
    // Each list's change handler runs as its default is set, before the
    // next list is filled.
    for (int kind = 0; kind < OptionKindCount; ++kind) {
        const TOptionChoice& choice = row->Choices[kind];
        TbsSkinComboBox* list = OptionList(TOptionKind(kind));
        for (std::string_view item : choice.Items().Items)
            list->Items().Add(Utf8(item));
        // Setting the default also runs OptionListChange, so a selected row's option code and
        // parameter text for this kind are updated as each list is filled.
        list->SetItemIndex(choice.Default);
    }
    // When a batch is running, the enabled states are not touched. Otherwise, for an audio-only
    // row the four video lists are disabled and the two audio lists stay enabled.
    if (row->NoVideo && !locked)
        for (TOptionKind kind : {TOptionKind::Resolution, TOptionKind::VideoBitrate,
                                 TOptionKind::Shape, TOptionKind::FrameRate})
            OptionList(kind)->setEnabled(false);
}

// With no row selected, nothing is written to the row and no option text is read into the
// parameters. The list keeps its new choice.
void TForm1::OptionListChange(TOptionKind AKind)
{
    TListItem* row = lvFiles->Selected();
    if (!row)
        return;
    const TbsSkinComboBox* list = OptionList(AKind);
    // Only this kind's position inside the row's option code is replaced with the list's new
    // index. The other kinds' positions are kept.
    row->SubItems().Set(
        siOptionCode, QString::fromStdString(PatchOptionCode(
                          row->SubItems()[siOptionCode].toStdString(), AKind, list->ItemIndex())));
    ReadOptionText(AKind, list->Text().toStdString(), *this);
    row->SubItems().Set(OptionSubItem(AKind),
                        QString::fromStdString(OptionParameterText(AKind, *this)));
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

// The option lists are refilled first, so even with no row selected they match the new format.
void TForm1::bsSkinOfficeComboBox1Change(QObject* Sender)
{
    Button18Click(this);
    const TbsSkinOfficeItem* entry =
        bsSkinOfficeComboBox1->Items()[bsSkinOfficeComboBox1->ItemIndex()];
    const std::string ext = ExtensionFromTitle(entry->Title().toStdString());
    TListItem* row = lvFiles->Selected();
    if (!row)
        return;
    // The entry's settings are applied and then stored in the row before Button13Click reads the
    // option texts on top of them.
    Button5Click(this);
    SetRowSettings(row, RowSettingsFromParameters(*this));
    Button13Click(this);
    row->SubItems().Set(siOptionCode, QString::fromStdString(OptionCode(OptionPositions())));
    for (int kind = 0; kind < OptionKindCount; ++kind)
        row->SubItems().Set(OptionSubItem(TOptionKind(kind)),
                            QString::fromStdString(OptionParameterText(TOptionKind(kind), *this)));
    const std::string outputName = row->SubItems()[siOutputName].toStdString();
    // Only the file-name part of the stored name is kept, and its extension is swapped for the one
    // taken from the entry's title. For example, a stored dir/clip.avi keeps clip with the new
    // extension.
    row->SubItems().Set(siOutputName,
                        QString::fromStdString(ChangeFileExt(ExtractFileName(outputName), ext)));
    row->SubItems().Set(siFormatCode, QString::fromStdString(FormatCode(FormatPosition())));
    lvFiles->setFocus();
}

void TForm1::bsSkinOfficeComboBox2Change(QObject* Sender)
{
    Button2Click(this);
}

// Item and Selected are ignored: the restore always reads the list view's current selection.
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
    // Both codes are decoded before any combo is set. The change handlers that follow write new
    // format and option codes into this same row.
    const auto format = DecodeFormatCode(row->SubItems()[siFormatCode].toStdString());
    const auto options = DecodeOptionCode(row->SubItems()[siOptionCode].toStdString());
    if (!format || !options)
        return;
    const QString fileName = row->Caption();
    // Both combos raise their change handling on every assignment: the
    // category refills the formats, the format refills the option lists.
    bsSkinOfficeComboBox2->SetItemIndex(format->CategoryPosition);
    // Setting the category first selects format 0, which writes its defaults into the row. This
    // second assignment then puts back the stored format and refills the option lists from it.
    bsSkinOfficeComboBox1->SetItemIndex(format->FormatPosition);
    // Option positions are set last, after the format's refill has reset the lists to their
    // defaults.
    for (TOptionKind kind : OptionCodeOrder)
        OptionList(kind)->SetItemIndex((*options)[static_cast<int>(kind)]);
    bsSkinSlider1->SetValue(0);
    T_Movie_PLayer_FileName = fileName;
    // The row's file name is handed over through T_Movie_PLayer_FileName before Button31Click
    // runs, with the slider already back at zero.
    Button31Click(this);
}
