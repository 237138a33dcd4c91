// The transcode of a job. The set-up and the packet loop are not built yet:
// until they are, a job fails honestly here instead of claiming a conversion.

#include "engine/FFmpeg.h"

void TCustomFFmpeg::Transcode()
{
    throw FFmpegException("Transcoding is not available in this build");
}
