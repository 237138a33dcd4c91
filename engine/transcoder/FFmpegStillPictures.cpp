// A still picture stream (a cover attached to a sound file) has one picture
// and no times. Its picture is held and offered again to its outputs each
// time the file's content has moved a whole frame on, so that it lasts as
// long as the sound and interleaves with it.

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <climits>

#include "engine/runtime/FFmpegApi.h"
#include "engine/transcoder/ContentClock.h"
#include "engine/vout/VideoSync.h"

void TCustomFFmpeg::HoldStillPicture(TAVInputStream& AIst, const AVFrame& APicture)
{
    AVFrame* held = AIst.still_picture.get();
    ffapi::av_frame_unref(held);
    // Without memory the still is simply not repeated.
    ffapi::av_frame_ref(held, &APicture);
}

void TCustomFFmpeg::OfferStillPictures(TTranscodeTables& ATables, int AFile)
{
    const TAVInputFile& file = ATables.files[AFile];
    for (int i = file.ist_index; i < file.ist_index + file.nb_streams; ++i)
        if (ATables.ist[i]->still)
            OfferStillPicture(ATables, *ATables.ist[i], i);
}

void TCustomFFmpeg::OfferStillPicture(TTranscodeTables& ATables, TAVInputStream& AIst,
                                      int AIstIndex)
{
    AVFrame* picture = AIst.still_picture.get();
    if (AIst.discard || !picture || !picture->buf[0] || !AIst.content)
        return;
    const int64_t end = ContentEndTime(*AIst.content);
    if (end == INT64_MAX)
        return;
    // The picture stands at the content's time.
    AIst.pts = end;
    for (auto& holder : ATables.ost) {
        TAVOutputStream& ost = *holder;
        if (ost.source_index == AIstIndex && ost.encoding_needed &&
            StillPictureDue(VideoSyncInput(ost))) {
            int size = 0;
            DoVideoOut(ost, AIst, picture, size);
        }
    }
}
