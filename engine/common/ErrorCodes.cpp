#include "engine/common/ErrorCodes.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "engine/common/PictureLimit.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace {

static_assert(MaxPictureSide == 8192, "the text of AVERROR_PICTURE_TOO_LARGE names the limit");

// The texts are chosen by the error's symbol: several codes of other FFmpeg
// generations share a text with their present form.
const char* ErrorText(int code)
{
    switch (code) {
    case AVERROR(ENOENT):
        return "No such file or directory";
    case AVERROR(EIO):
        return "I/O error";
    case AVERROR(ENOMEM):
        return "Not enough memory";
    case AVERROR(EINVAL):
    case AVERROR_INVALIDDATA:
        return "Invalid data found when processing input";
    case AVERROR_EOF:
        return "End of file";
    case AVERROR(EDOM):
        return "Number syntax expected in filename";
    case AVERROR(EILSEQ):
    case AVERROR_DEMUXER_NOT_FOUND:
        return "Unknown format";
    case AVERROR(EPROTONOSUPPORT):
    case AVERROR_PROTOCOL_NOT_FOUND:
        return "Unsupported network protocol";
    case AVERROR_PATCHWELCOME:
        return "Not yet implemented in FFmpeg";
    case AVERROR_EXIT:
        return "Immediate exit requested";
    case AVERROR_NOT_REGULAR_FILE:
        return "Not a regular file";
    case AVERROR_READS_OTHER_FILES:
        return "The format reads other files by name and is not supported";
    case AVERROR_PICTURE_TOO_LARGE:
        return "The picture is larger than 8192x8192";
    case AVERROR_MIDI_FILE:
        return "The file is MIDI (notes, not sound), which the library cannot read";
    case AVERROR_OUTPUT_IS_INPUT:
        return "the output file is also an input file";
    case AVERROR_NO_STREAM_PARAMETERS:
        return "could not find codec parameters";
    case AVERROR_ENCRYPTED_STREAM:
        return "The stream is encrypted, and the file holds no key to decrypt it";
    default:
        return nullptr;
    }
}

}  // namespace

std::string AVErrorMessage(const std::string& fileName, int errorCode)
{
    const char* text = ErrorText(errorCode);
    return fileName + ": " +
           (text ? std::string(text) : Format("Error number %d occurred", errorCode));
}

int FailureCode(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const FFmpegException*>(&failure))
        return own->ErrorCode();
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return AVERROR(ENOMEM);
    return 0;
}

std::string WriteErrorMessage(const std::string& name, int errorCode)
{
    if (!ErrorText(errorCode) && errorCode < 0 && errorCode > -4096)
        if (const char* text = strerrordesc_np(-errorCode))
            return name + ": " + text;
    return AVErrorMessage(name, errorCode);
}
