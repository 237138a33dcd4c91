/*
 * Turns the option texts held in the working parameters or a settings row into output record
 * values: fixed words become enum members, and the caller's list of not-set texts becomes -1.
 */
#include "catalogue/OutputOptionTexts.h"

#include "platform/Numbers.h"

#include <algorithm>

void SetVideoCodec(std::string_view codec, TOutputOptions& options)
{
    options.VideoCodec = codec;
    options.VideoPreset = codec == "libx264" ? "libx264-default" : "";
}

std::string AudioCodecFromText(std::string_view text)
{
    return text == "AUTO" ? std::string() : std::string(text);
}

int NumberFromText(std::string_view text, std::initializer_list<std::string_view> notSet)
{
    // The notSet texts are matched exactly, with case counting, so NumberFromText("AUTO", {"",
    // "AUTO"}) gives -1 but "auto" goes on to StrToInt.
    if (std::find(notSet.begin(), notSet.end(), text) != notSet.end())
        return -1;
    return StrToInt(text);
}

TOptionTargetType TargetTypeFromText(std::string_view text)
{
    if (text == "vcd")
        return ttVCD;
    if (text == "svcd")
        return ttSVCD;
    if (text == "dvd")
        return ttDVD;
    return ttIgnore;
}

TOptionNormType NormTypeFromText(std::string_view text)
{
    if (text == "PAL")
        return ntPAL;
    if (text == "NTSC")
        return ntNTSC;
    return ntAuto;
}
