/*
 * Builds the text row that an add appends. It fills the file's display texts, the two combo codes
 * and the settings read from the output record. When the catalogue has a settings row for the
 * current format number, it also sets the output name base.
 */
#include "app/rows/AddedRow.h"

#include "app/rows/RowSettings.h"
#include "app/rows/RowTexts.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/OutputName.h"
#include "platform/Paths.h"

TFileRow AddedFileRow(const TAddedFile& file, const TOutputOptions& output,
                      const TWorkingParameters& params, TFormatPosition format,
                      const TOptionPositions& options, std::string_view decimalSeparator)
{
    TFileRow row;
    row.Caption = file.FileName;
    row.SubItems[siDuration] = DurationText(file.Duration);
    row.SubItems[siFileSize] = SizeText(file.FileSize, decimalSeparator);
    row.SubItems[siOutputName] = ExtractFileName(output.FileName);
    // Tasks are 0-based but the row shows them 1-based; btnRemoveClick subtracts 1 again.
    row.SubItems[siTaskNumber] = std::to_string(file.TaskIndex + 1);
    row.SubItems[siFormatCode] = FormatCode(format);
    row.SubItems[siOptionCode] = OptionCode(options);
    row.SetSettings(RowSettingsFromOutputOptions(output, params));
    if (const TSettingsRow* entry = MainCatalogue().FindSettingsRow(params.All_Trant_Number))
        row.OutputNameBase = ExtractFileName(OutputFileName("", file.FileName, entry->OutputExt));
    return row;
}
