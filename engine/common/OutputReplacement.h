#pragma once
// An output file written as a new file beside the file it is to become, and
// given that name only when its job ends: a failed job leaves no file, a
// stopped one keeps its part only where no file had the name, and a file it
// would have replaced keeps its bytes otherwise. The new file has no name
// until then where the file system allows it, so that nothing is left behind
// by a process that is killed or a folder that can no longer be written;
// elsewhere it has a hidden name beside the target (HiddenTemporaries.h). In
// the same folder the rename is atomic and copies nothing. Only regular files
// are outputs: nothing else is opened, so no writer waits for a pipe's reader
// or writes into a device.

#include <memory>
#include <string>

#include "engine/common/ErrorCodes.h"
#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"

struct TOutputReplacement {
    std::string Target;     // the file the output becomes, links resolved
    std::string Temporary;  // the new file's hidden name; empty when it has none
    // Our own descriptor of the new file from its opening to its end: it
    // keeps a file without a name after its writer is closed, and the lock
    // that tells the file of a hidden name from one left behind. Null until
    // a new file is made.
    std::shared_ptr<const TFileDescriptor> Held;

    // A name under which the new file opens while it is made.
    std::string OpenName() const;
};

// How the job of an output ended.
enum class TOutputEnd {
    oeFailed,
    oeStopped,
    oeFinished,
};

// 0 unless fileName exists as something other than a regular file (a pipe, a
// device, a socket, a folder; links followed): AVERROR_NOT_REGULAR_FILE then.
int CheckOutputKind(const std::string& fileName);

// 0 unless the last part of fileName is longer than its folder's file system
// takes: AVERROR(ENAMETOOLONG) then.
int CheckOutputName(const std::string& fileName);

// Checks fileName as CheckOutputKind and CheckOutputName do, and that a file
// it names may be written; then creates an empty new file beside its target,
// and our I/O writing to it. 0 or a negative AVERROR.
int OpenOutputReplacement(const std::string& fileName, AVIOContext** pb,
                          TOutputReplacement& replacement);

// Once our I/O is closed: the new file takes the target's name when the job
// finished and the file has bytes (a file there before goes), and when it
// was stopped with bytes and no file has that name; otherwise it goes and the
// target stays as it was. Then the hidden files that earlier tasks for the
// target left behind go too. 0, or the error that kept the new file from its
// name (the new file is gone then too).
int FinishOutputReplacement(TOutputReplacement& replacement, TOutputEnd end);

// Only hidden names, as on a file system that cannot hold a file without a
// name (for tests of that form).
void UseHiddenNamesOnly(bool only);
