/*
 * Checks a folder, alone and with a one-character name joined, against the path limits and the
 * engine's name conversion.
 */
#include "app/adding/OutputFolderRoom.h"

#include "engine/common/UnicodeProtocol.h"
#include "platform/InputFileCheck.h"
#include "platform/Paths.h"

bool OutputFolderTooLong(const std::string& folder)
{
    const std::string shortest = JoinPath(folder, "x");
    return PathTooLong(folder) || PathTooLong(shortest) || !ToAVFileName(shortest);
}
