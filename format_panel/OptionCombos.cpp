/*
 * Moves an option row's choices into the six option combos and reads the shown texts back. Each
 * combo, indexed by option kind, gets its list of items and its default selection. The enabling
 * step then switches off the video-related combos for rows without video.
 */
#include "format_panel/OptionCombos.h"

#include "vcl/core/Utf8Text.h"
#include "vcl/skins/SkinComboBox.h"

void ClearOptionCombos(const TOptionCombos& combos)
{
    for (TbsSkinComboBox* combo : combos)
        combo->Items().Clear();
    for (TbsSkinComboBox* combo : combos)
        combo->setEnabled(true);
}

void FillOptionCombos(const TOptionCombos& combos, const TOptionRow& row)
{
    for (int i = 0; i < OptionKindCount; ++i) {
        const TOptionChoice& choice = row.Choices[i];
        TbsSkinComboBox& combo = *combos[i];
        // Items are appended to what the combo already holds, so the combos must be cleared first
        // or the old items remain.
        for (std::string_view item : choice.Items().Items)
            combo.Items().Add(Utf8Text(item));
        combo.SetItemIndex(choice.Default);
    }
    EnableOptionCombos(combos, &row);
}

void EnableOptionCombos(const TOptionCombos& combos, const TOptionRow* row)
{
    // Enables every combo first, so combos disabled for an earlier row without video come back on.
    for (TbsSkinComboBox* combo : combos)
        combo->setEnabled(true);
    if (!row || !row->NoVideo)
        return;
    for (TOptionKind kind : {TOptionKind::Resolution, TOptionKind::VideoBitrate, TOptionKind::Shape,
                             TOptionKind::FrameRate})
        combos[static_cast<int>(kind)]->setEnabled(false);
}

std::array<std::string, OptionKindCount> OptionComboTexts(const TOptionCombos& combos)
{
    std::array<std::string, OptionKindCount> texts;
    for (int i = 0; i < OptionKindCount; ++i)
        texts[i] = combos[i]->Text().toStdString();
    return texts;
}
