// The options newvideo, newaudio and newsubtitle: one more stream in the last
// output file. Creating output streams is not built yet; until it is, the
// options fail honestly instead of pretending to add a stream.

#include "engine/FFmpeg.h"

void TCustomFFmpeg::AddStreamOption(int AMediaType)
{
    (void)AMediaType;
    if (Fnb_output_files == 0)
        throw FFmpegException("At least one output file must be specified");
    throw FFmpegException("Adding output streams is not available in this build");
}
