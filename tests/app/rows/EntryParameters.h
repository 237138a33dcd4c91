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

// The input is added into "/out", where no file exists yet.
inline TWorkingParameters EntryParameters(int key, const TOptionTexts& texts,
                                          const std::string& input = "/in/clip.avi")
{
    TWorkingParameters p;
    p.Video_AddFileName = input;
    ApplyEntrySettings(MainCatalogue(), key, "/out", false, p,
                       [](const std::string&) { return false; });
    ReadOptionTexts(texts, p);
    return p;
}
