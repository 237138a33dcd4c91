// SDL's variables in buffers of ours. A variable that is not to be seen keeps
// its place in the list under another first letter; a lookup of any other
// name compares that byte and finds no match whichever letter it reads.

#include "player/display/SdlEnvironment.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Room for a driver's name or a window id in decimal.
constexpr size_t SdlValueRoom = 32;

class TSdlVariable {
public:
    explicit TSdlVariable(const char* AName) : FNameLength(std::strlen(AName))
    {
        if (const char* value = std::getenv(AName))
            FFound = value;
        const size_t room = std::max(SdlValueRoom, FFound ? FFound->size() : 0);
        // Made once and never resized: the environment keeps its address.
        FEntry.assign(FNameLength + 1 + room + 1, '\0');
        std::memcpy(FEntry.data(), AName, FNameLength);
        FEntry[FNameLength] = '=';
        FShownLetter = AName[0];
        SetFound();
        // A variable of that name, if any, is replaced in its place.
        putenv(FEntry.data());
    }

    // Shows AValue, or hides the variable for nullptr.
    void Set(const char* AValue)
    {
        if (!AValue) {
            FEntry[0] = HiddenLetter;
            return;
        }
        char* value = FEntry.data() + FNameLength + 1;
        const size_t room = FEntry.size() - FNameLength - 2;
        const size_t length = std::min(std::strlen(AValue), room);
        std::memcpy(value, AValue, length);
        value[length] = '\0';
        FEntry[0] = FShownLetter;
    }

    // Back to what the process had when the buffer was made.
    void SetFound() { Set(FFound ? FFound->c_str() : nullptr); }

private:
    static constexpr char HiddenLetter = '_';
    size_t FNameLength;
    std::optional<std::string> FFound;
    std::vector<char> FEntry;
    char FShownLetter = 0;
};

struct TSdlVariables {
    TSdlVariable AudioDriver{"SDL_AUDIODRIVER"};
    TSdlVariable VideoDriver{"SDL_VIDEODRIVER"};
    TSdlVariable WindowId{"SDL_WINDOWID"};
    TSdlVariables() { WindowId.Set(nullptr); }
};

TSdlVariables& SdlVariables()
{
    // Never freed: the environment points into it to the process's end.
    static TSdlVariables* const variables = new TSdlVariables;
    return *variables;
}

void SetDriver(TSdlVariable& AVariable, const char* AName)
{
    if (*AName)
        AVariable.Set(AName);
    else
        AVariable.SetFound();
}

}  // namespace

void PrepareSdlEnvironment()
{
    SdlVariables();
}

void SetSdlDrivers(const char* AAudioDriver, const char* AVideoDriver)
{
    TSdlVariables& variables = SdlVariables();
    SetDriver(variables.AudioDriver, AAudioDriver);
    SetDriver(variables.VideoDriver, AVideoDriver);
}

void SetSdlWindowId(uint64_t AWindowId)
{
    char id[SdlValueRoom];
    std::snprintf(id, sizeof id, "%" PRIu64, AWindowId);
    SdlVariables().WindowId.Set(id);
}

void HideSdlWindowId()
{
    SdlVariables().WindowId.Set(nullptr);
}
