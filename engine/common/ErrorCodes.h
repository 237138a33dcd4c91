#pragma once
// The kinds of the engine's failures: FFmpeg's error codes, the engine's own
// beside them, and the words of a code. It includes nothing of the
// project's, so that the component's records can carry the codes to their
// users.

#include <exception>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

// The engine's own codes, beside FFmpeg's, in one list that the codes, their
// words and their tests are made from: X(name, tag, words) for each, where
// words are the text AVErrorMessage gives the code, or nullptr for a code
// carried beside the message of the failure it names. The window has a
// Chinese sentence for each (app/messages/ReasonText.cpp).
#define ENGINE_ERROR_CODES(X)                                                                      \
    /* Refused input: anything but a regular file (a pipe, a device, a folder). */                 \
    X(AVERROR_NOT_REGULAR_FILE, FFERRTAG('N', 'R', 'E', 'G'), "Not a regular file")                \
    /* Refused input: a format that reads other files by name. */                                  \
    X(AVERROR_READS_OTHER_FILES, FFERRTAG('O', 'T', 'H', 'F'),                                     \
      "The format reads other files by name and is not supported")                                 \
    /* Refused input: a picture larger than the decoders accept (PictureLimit.h). */               \
    X(AVERROR_PICTURE_TOO_LARGE, FFERRTAG('P', 'I', 'C', 'L'),                                     \
      "The picture is larger than 8192x8192")                                                      \
    /* Refused input: a MIDI file (notes, no sound: the library has no reader). */                 \
    X(AVERROR_MIDI_FILE, FFERRTAG('M', 'I', 'D', 'I'),                                             \
      "The file is MIDI (notes, not sound), which the library cannot read")                        \
    /* An output that is one of the inputs. */                                                     \
    X(AVERROR_OUTPUT_IS_INPUT, FFERRTAG('O', 'U', 'I', 'N'),                                       \
      "the output file is also an input file")                                                     \
    /* An input whose streams could not be described. */                                           \
    X(AVERROR_NO_STREAM_PARAMETERS, FFERRTAG('N', 'P', 'A', 'R'),                                  \
      "could not find codec parameters")                                                           \
    /* An output that got no stream from the inputs. */                                            \
    X(AVERROR_NO_OUTPUT_STREAM, FFERRTAG('N', 'O', 'S', 'T'), nullptr)                             \
    /* An encoder that did not open with the options chosen. */                                    \
    X(AVERROR_ENCODER_NOT_OPENED, FFERRTAG('E', 'N', 'C', 'O'), nullptr)                           \
    /* A decoder that did not open. */                                                             \
    X(AVERROR_DECODER_NOT_OPENED, FFERRTAG('D', 'E', 'C', 'O'), nullptr)                           \
    /* An input stream an output needs that gave no frame at all: the output would lack it. */     \
    X(AVERROR_NO_DECODED_FRAME, FFERRTAG('N', 'D', 'E', 'C'), nullptr)                             \
    /* An output that would hold no picture and no sound, whatever the input held. */              \
    X(AVERROR_NOTHING_TO_CONVERT, FFERRTAG('N', 'O', 'C', 'V'), nullptr)                           \
    /* No scaler from the pictures' size and format to the encoder's. */                           \
    X(AVERROR_PICTURE_NOT_SCALED, FFERRTAG('S', 'C', 'A', 'L'), nullptr)                           \
    /* No resampler from a decoded frame's sample format, rate and channels to the encoder's. */   \
    X(AVERROR_SOUND_NOT_CONVERTED, FFERRTAG('S', 'N', 'D', 'C'), nullptr)                          \
    /* A stream encrypted with a key the file does not hold. */                                    \
    X(AVERROR_ENCRYPTED_STREAM, FFERRTAG('E', 'N', 'C', 'R'),                                      \
      "The stream is encrypted, and the file holds no key to decrypt it")

#define ENGINE_ERROR_CODE_CONSTANT(name, tag, words) inline constexpr int name = tag;
ENGINE_ERROR_CODES(ENGINE_ERROR_CODE_CONSTANT)
#undef ENGINE_ERROR_CODE_CONSTANT

// The kind a caught failure carries: an FFmpegException's error code,
// AVERROR(ENOMEM) for memory that ran out, else 0.
int FailureCode(const std::exception& failure);

// "<file name>: <text of the error code>".
std::string AVErrorMessage(const std::string& fileName, int errorCode);
// The same for a failed write of an output, where a system error the table
// does not name gives the system's own English text ("No space left on
// device", "File too large") rather than its number.
std::string WriteErrorMessage(const std::string& name, int errorCode);
