/*
 * Turns error codes into English text and recovers codes from caught failures. ErrorText maps
 * FFmpeg's codes and the engine's own to fixed words, AVErrorMessage puts the file name before
 * them and falls back to the number, and WriteErrorMessage first tries the system's own
 * description for plain system errors.
 */
#include "engine/common/ErrorCodes.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace {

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
// The engine's list expands here into one case per own code; a code listed with nullptr words
// returns nullptr, as an unknown code does, so AVErrorMessage gives it by number.
#define ENGINE_ERROR_CODE_WORDS(name, tag, words)                                                  \
    case name:                                                                                     \
        return words;
        ENGINE_ERROR_CODES(ENGINE_ERROR_CODE_WORDS)
#undef ENGINE_ERROR_CODE_WORDS
    default:
        return nullptr;
    }
}

}  // namespace

std::string AVErrorMessage(const std::string& fileName, int errorCode)
{
    const char* text = ErrorText(errorCode);
    // An unknown code such as -1234 on "a.mp4" gives "a.mp4: Error number -1234 occurred".
    return fileName + ": " +
           (text ? std::string(text) : Format("Error number %d occurred", errorCode));
}

// A std::bad_alloc, or any type derived from it, maps to AVERROR(ENOMEM); any other exception that
// is not an FFmpegException gives 0.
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
    // Only codes the table lacks and that lie in (-4096, 0), where AVERROR holds a negated errno,
    // go to strerrordesc_np: AVERROR(ENOSPC) on "out.mp4" gives "out.mp4: No space left on
    // device", while AVERROR(EIO) keeps "I/O error" and FFERRTAG codes fall outside the range. An
    // errno the system does not know yields null and falls through.
    if (!ErrorText(errorCode) && errorCode < 0 && errorCode > -4096)
        if (const char* text = strerrordesc_np(-errorCode))
            return name + ": " + text;
    return AVErrorMessage(name, errorCode);
}
