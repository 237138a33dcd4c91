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

// The engine's own codes, beside FFmpeg's. AVErrorMessage knows the words
// of the refusals of an input and of some other failures; the rest are
// carried beside the message of the failure they name. The window has a
// Chinese sentence for each (app/messages/ReasonText.cpp), but for those
// only the player reports.

// Refused input: anything but a regular file (a pipe, a device, a folder).
inline constexpr int AVERROR_NOT_REGULAR_FILE = FFERRTAG('N', 'R', 'E', 'G');
// Refused input: a format that reads other files by name.
inline constexpr int AVERROR_READS_OTHER_FILES = FFERRTAG('O', 'T', 'H', 'F');
// Refused input: a picture larger than the decoders accept.
inline constexpr int AVERROR_PICTURE_TOO_LARGE = FFERRTAG('P', 'I', 'C', 'L');
// Refused input: a MIDI file (notes, no sound: the library has no reader).
inline constexpr int AVERROR_MIDI_FILE = FFERRTAG('M', 'I', 'D', 'I');
// An output that is one of the inputs (AVErrorMessage knows it).
inline constexpr int AVERROR_OUTPUT_IS_INPUT = FFERRTAG('O', 'U', 'I', 'N');
// An input whose streams could not be described (AVErrorMessage knows it).
inline constexpr int AVERROR_NO_STREAM_PARAMETERS = FFERRTAG('N', 'P', 'A', 'R');
// An output that got no stream from the inputs.
inline constexpr int AVERROR_NO_OUTPUT_STREAM = FFERRTAG('N', 'O', 'S', 'T');
// An encoder that did not open with the options chosen.
inline constexpr int AVERROR_ENCODER_NOT_OPENED = FFERRTAG('E', 'N', 'C', 'O');
// A decoder that did not open.
inline constexpr int AVERROR_DECODER_NOT_OPENED = FFERRTAG('D', 'E', 'C', 'O');
// An input stream an output needs that gave no frame at all: the output
// would lack it.
inline constexpr int AVERROR_NO_DECODED_FRAME = FFERRTAG('N', 'D', 'E', 'C');
// An output that would hold no picture and no sound, whatever the input held.
inline constexpr int AVERROR_NOTHING_TO_CONVERT = FFERRTAG('N', 'O', 'C', 'V');
// No scaler from the pictures' size and format to the encoder's.
inline constexpr int AVERROR_PICTURE_NOT_SCALED = FFERRTAG('S', 'C', 'A', 'L');
// A stream encrypted with a key the file does not hold (AVErrorMessage
// knows it); the player reports it.
inline constexpr int AVERROR_ENCRYPTED_STREAM = FFERRTAG('E', 'N', 'C', 'R');

// The kind a caught failure carries: an FFmpegException's error code,
// AVERROR(ENOMEM) for memory that ran out, else 0.
int FailureCode(const std::exception& failure);

// "<file name>: <text of the error code>".
std::string AVErrorMessage(const std::string& fileName, int errorCode);
// The same for a failed write of an output, where a system error the table
// does not name gives the system's own English text ("No space left on
// device", "File too large") rather than its number.
std::string WriteErrorMessage(const std::string& name, int errorCode);
