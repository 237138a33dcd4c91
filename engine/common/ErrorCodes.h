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

// The engine's own refusals of an input, as error codes that AVErrorMessage
// knows: anything but a regular file, a format that reads other files by
// name, a picture larger than the decoders accept, and a MIDI file (notes,
// no sound: the library has no reader for it).
inline constexpr int AVERROR_NOT_REGULAR_FILE = FFERRTAG('N', 'R', 'E', 'G');
inline constexpr int AVERROR_READS_OTHER_FILES = FFERRTAG('O', 'T', 'H', 'F');
inline constexpr int AVERROR_PICTURE_TOO_LARGE = FFERRTAG('P', 'I', 'C', 'L');
inline constexpr int AVERROR_MIDI_FILE = FFERRTAG('M', 'I', 'D', 'I');
// The kinds of the engine's other failures, carried beside their messages:
// an output that is an input (AVErrorMessage knows it), an input whose
// streams could not be described (it knows that too), an output that got
// no stream, an encoder or a decoder that did not open, an input stream an
// output needs that gave no frame at all (its output would lack it), an
// output that would hold no picture and no sound, whatever the input held,
// a scaler that cannot be made from the pictures' size and format to the
// encoder's, and a stream encrypted with a key the file does not hold
// (AVErrorMessage knows it).
inline constexpr int AVERROR_OUTPUT_IS_INPUT = FFERRTAG('O', 'U', 'I', 'N');
inline constexpr int AVERROR_NO_STREAM_PARAMETERS = FFERRTAG('N', 'P', 'A', 'R');
inline constexpr int AVERROR_NO_OUTPUT_STREAM = FFERRTAG('N', 'O', 'S', 'T');
inline constexpr int AVERROR_ENCODER_NOT_OPENED = FFERRTAG('E', 'N', 'C', 'O');
inline constexpr int AVERROR_DECODER_NOT_OPENED = FFERRTAG('D', 'E', 'C', 'O');
inline constexpr int AVERROR_NO_DECODED_FRAME = FFERRTAG('N', 'D', 'E', 'C');
inline constexpr int AVERROR_NOTHING_TO_CONVERT = FFERRTAG('N', 'O', 'C', 'V');
inline constexpr int AVERROR_PICTURE_NOT_SCALED = FFERRTAG('S', 'C', 'A', 'L');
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
