#pragma once
// What an input may be: the one regular file that was named, read by a format
// that reads nothing else. The prober, the transcoder and the player open
// every input through OpenAVInput (UnicodeProtocol.h), which applies this:
// - only a regular file opens (a pipe, a device or a folder could block or
//   never end);
// - a name is never a sequence pattern ("img%d.png" is that one file);
// - formats that open further files by the names they hold (playlists,
//   lists, manifests) or open their input by name themselves are refused;
// - a format that still asks for another file is refused it.

#include <string>

#include "engine/common/ErrorCodes.h"
#include "engine/runtime/FFmpegApi.h"

// 0 for an open descriptor of a regular file, else AVERROR_NOT_REGULAR_FILE
// or the error of looking at it.
int CheckRegularFile(int fd);

// True for the formats that read other files by name, or open their input
// by name and would ignore the file opened for them.
bool ReadsOtherFiles(const AVInputFormat* format);

// The format of the input read through pb: the one given, else the one
// avformat_open_input would detect, with the name taken literally. Adds
// what the format needs to read only the named file to options.
// AVERROR_READS_OTHER_FILES when the format is refused, AVERROR_MIDI_FILE
// for a MIDI file, which no format reads.
int ChooseInputFormat(AVIOContext* pb, const std::string& avName, AVFormatContext* logContext,
                      const AVInputFormat** format, AVDictionary** options);

// The io_open of every input: no other file opens.
int RefuseOtherFiles(AVFormatContext* context, AVIOContext** pb, const char* url, int flags,
                     AVDictionary** options);
