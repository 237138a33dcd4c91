#pragma once
// Working parameters as an add or a restore leaves them for a main window
// entry: its settings, then the option lists' texts.

#include "catalogue/EncoderSettings.h"
#include "catalogue/OptionText.h"

#include <array>
#include <string>

using TOptionTexts = std::array<std::string, OptionKindCount>;

inline TOptionTexts DefaultOptionTexts(const TOptionRow& row)
{
    TOptionTexts texts;
    for (int kind = 0; kind < OptionKindCount; ++kind)
        texts[kind] = row.Choices[kind].DefaultText();
    return texts;
}

inline TOptionTexts DefaultOptionTexts(int key)
{
    return DefaultOptionTexts(*MainCatalogue().FindOptionRow(key));
}

// The input is added into the folder, where no file exists yet.
inline TWorkingParameters EntryParameters(int key, const TOptionTexts& texts,
                                          const std::string& input = "/in/clip.avi",
                                          const std::string& folder = "/out")
{
    TWorkingParameters p;
    p.Video_AddFileName = input;
    ApplyEntrySettings(MainCatalogue(), key, folder, false, p,
                       [](const std::string&) { return false; });
    ReadOptionTexts(texts, p);
    return p;
}
