/*
 * Answers one format panel's questions about the catalogue. A view keeps its panel and that
 * panel's category list. Combo positions map to a category number and then to a key. FindEntry
 * decides whether the panel lists a key, and the option and settings lookups answer only for such
 * keys. MainCatalogue and HiddenCatalogue each build one view on first use and hand out that same
 * instance afterwards.
 */
#include "catalogue/CatalogueView.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <string>

namespace {

// Binary search, so rows must be sorted by Key in ascending order.
const TSettingsRow* FindRow(std::span<const TSettingsRow> rows, int key)
{
    auto it = std::lower_bound(rows.begin(), rows.end(), key,
                               [](const TSettingsRow& row, int k) { return row.Key < k; });
    return it != rows.end() && it->Key == key ? &*it : nullptr;
}

}  // namespace

TCatalogueView::TCatalogueView(TPanel panel)
    : FPanel(panel), FCategories(panel == TPanel::Main ? MainCategories() : HiddenCategories())
{}

int TCatalogueView::CategoryNumber(int categoryPosition) const
{
    // A negative or past-the-end position throws instead of indexing the span.
    if (categoryPosition < 0 || categoryPosition >= static_cast<int>(FCategories.size()))
        throw EListError("List index out of bounds (" + std::to_string(categoryPosition) + ")");
    return FCategories[categoryPosition].CategoryNumber;
}

int TCatalogueView::Key(int categoryPosition, int formatIndex) const
{
    return CatalogueKey(CategoryNumber(categoryPosition), formatIndex);
}

const TFormatEntry* TCatalogueView::FindEntry(int key) const
{
    // Keys of one category are consecutive from the category's first key.
    for (const TCategoryItem& category : FCategories) {
        // E.g. key 403 against category 3: 403 − 400 gives index 3. Against category 0 it gives
        // 303, which is out of range.
        const int index = key - CatalogueKey(category.CategoryNumber, 0);
        if (index >= 0 && index < static_cast<int>(category.Entries.size()))
            return &category.Entries[index];
    }
    return nullptr;
}

const TOptionRow* TCatalogueView::FindOptionRow(int key) const
{
    return FindEntry(key) ? ::FindOptionRow(key) : nullptr;
}

const TSettingsRow* TCatalogueView::FindSettingsRow(int key) const
{
    if (!FindEntry(key))
        return nullptr;
    // On the main panel a main-only row wins over a shared row with the same key.
    if (FPanel == TPanel::Main) {
        if (const TSettingsRow* own = FindRow(MainOnlySettingsRows(), key))
            return own;
    }
    return FindRow(SharedSettingsRows(), key);
}

TApplyMode TCatalogueView::ApplyMode() const
{
    return FPanel == TPanel::Main ? TApplyMode::ResetFirst : TApplyMode::OnTop;
}

std::string_view TCatalogueView::ListName(TOptionListId id) const
{
    const std::string_view name = GetOptionList(id).Name;
    // The hidden form uses each list's own name; only the main window renames lists.
    if (FPanel == TPanel::Hidden)
        return name;
    switch (id) {
    case TOptionListId::R5:
        return "R4";
    case TOptionListId::R6:
        return "R5";
    case TOptionListId::R19:
        return "R6";
    case TOptionListId::VB8:
        return "VB7";
    case TOptionListId::FR5:
        return "FR4";
    default:
        break;
    }
    // The main window's other lists keep their names; the lists it never
    // uses have none there.
    for (const TCategoryItem& category : FCategories)
        for (const TFormatEntry& entry : category.Entries)
            if (const TOptionRow* row = ::FindOptionRow(entry.Key))
                for (const TOptionChoice& choice : row->Choices)
                    if (choice.List == id)
                        return name;
    return {};
}

const TCatalogueView& MainCatalogue()
{
    static const TCatalogueView view(TCatalogueView::TPanel::Main);
    return view;
}

const TCatalogueView& HiddenCatalogue()
{
    static const TCatalogueView view(TCatalogueView::TPanel::Hidden);
    return view;
}
