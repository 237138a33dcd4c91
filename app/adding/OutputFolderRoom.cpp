#include "app/adding/OutputFolderRoom.h"

#include "engine/common/UnicodeProtocol.h"
#include "platform/InputFileCheck.h"

bool OutputFolderTooLong(const std::string& folder)
{
    const std::string shortest = folder + "/x";
    return PathTooLong(folder) || PathTooLong(shortest) || !ToAVFileName(shortest);
}
