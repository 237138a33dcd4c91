// What the progress report reads from the libraries' objects.

#include "engine/report/ProgressReport.h"

#include "engine/runtime/FFmpegApi.h"

int64_t ReportedOutputSize(const AVFormatContext* AFile)
{
    if (!AFile || !AFile->pb)
        return 0;
    const int64_t size = ffapi::avio_size(AFile->pb);
    // avio_tell is an inline call of avio_seek, bound here by name.
    return size >= 0 ? size : ffapi::avio_seek(AFile->pb, 0, SEEK_CUR);
}
