/*
 * Scans streams in index order for the first of the kind, skipping attached pictures when covers
 * is Skip.
 */
#include "engine/common/StreamKinds.h"

int FirstStreamOf(const AVFormatContext& context, AVMediaType kind, TCovers covers)
{
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream* st = context.streams[i];
        if (st->codecpar->codec_type == kind &&
            (covers == TCovers::Count || !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)))
            return static_cast<int>(i);
    }
    return -1;
}
