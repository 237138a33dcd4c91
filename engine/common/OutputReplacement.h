#pragma once
// An output file written under a temporary name beside the file it is to
// become, and given that name only when its job ends well or is stopped: a
// failed job leaves no file, and a file it would have replaced keeps its
// bytes. In the same folder the rename is atomic and copies nothing. Only
// regular files are outputs: nothing else is opened, so no writer waits for
// a pipe's reader or writes into a device.

#include <string>

#include "engine/runtime/FFmpegApi.h"

struct TOutputReplacement {
    std::string Target;     // the file the output becomes, links resolved
    std::string Temporary;  // where its bytes go until then; empty: none made
};

// 0 unless fileName exists as something other than a regular file (a pipe, a
// device, a socket, a folder; links followed): AVERROR_NOT_REGULAR_FILE then.
int CheckOutputKind(const std::string& fileName);

// Checks fileName as CheckOutputKind does, and that a file it names may be
// written; then creates an empty file beside its target under a name of its
// own, and our I/O writing to it. 0 or a negative AVERROR.
int OpenOutputReplacement(const std::string& fileName, AVIOContext** pb,
                          TOutputReplacement& replacement);

// With keep and bytes in it, the temporary file takes the target's name (a
// file there before goes); else it is removed and the target stays as it was.
// 0, or the error of the rename (the temporary file is removed then too).
int FinishOutputReplacement(const TOutputReplacement& replacement, bool keep);
