#pragma once
// One format panel's view of the catalogue: the main window's or the hidden
// settings form's. Both share the option lists, the option rows and most of
// the settings rows; each has its own categories and entries.

#include "catalogue/FormatEntries.h"
#include "catalogue/OptionRows.h"
#include "catalogue/SettingsRows.h"

#include <span>
#include <string_view>

// How a panel applies a settings row to the working parameters.
enum class TApplyMode {
    ResetFirst,  // the main window: reset, then the row
    OnTop,       // the hidden form: the row over the current values
};

// Catalogue key: format index + (category number + 1) * 100.
constexpr int CatalogueKey(int categoryNumber, int formatIndex)
{
    return formatIndex + (categoryNumber + 1) * 100;
}

class TCatalogueView {
public:
    enum class TPanel { Main, Hidden };

    explicit TCatalogueView(TPanel panel);

    // The category combo's items, by position.
    std::span<const TCategoryItem> Categories() const { return FCategories; }
    // Category number of a category combo position; EListError outside the list.
    int CategoryNumber(int categoryPosition) const;
    // The key of an entry chosen by the two combos' positions.
    int Key(int categoryPosition, int formatIndex) const;

    // The rows of a key that this panel lists; nullptr for any other key.
    const TOptionRow* FindOptionRow(int key) const;
    const TSettingsRow* FindSettingsRow(int key) const;
    // The entry of a key that this panel lists; nullptr for any other key.
    const TFormatEntry* FindEntry(int key) const;

    TApplyMode ApplyMode() const;
    // The short name under which this panel knows an option list; empty when
    // the panel never uses the list.
    std::string_view ListName(TOptionListId id) const;

private:
    TPanel FPanel;
    std::span<const TCategoryItem> FCategories;
};

const TCatalogueView& MainCatalogue();
const TCatalogueView& HiddenCatalogue();
