#pragma once
// The text of a message box that lists files, each with what became of it.

#include <QString>
#include <vector>

struct TFileReason {
    QString File;  // the full path; empty when no file is known
    QString Reason;
    int Kind = 0;  // the failure's code (ReasonText); 0 when none is known
};

// The heading, then each file on a line of its own with its reason on the
// next, a blank line between files; a reason that begins with the file's
// path and ": " (as the engine words them) is shown without them, and a
// common kind of reason with its Chinese sentence (ReasonText). Past the first ten
// files, one line counts the rest.
QString FileListMessage(const QString& heading, const std::vector<TFileReason>& files);
