#pragma once
// The video side of a playback: the video decode thread, which decodes the
// packets of videoq, passes the pictures through the video filter graph and
// places them into the two-entry picture queue, and the overlay that the play
// thread makes for a queue entry.

#include <cstdint>
#include <optional>

#include "player/VideoState.h"

struct AVFrame;
struct AVPacket;

// --- VideoDecodeThread.cpp: the video decode thread ---

// The thread body, started by OpenStreamDecoder; returns 0.
int VideoDecodeThread(PVideoState AState);
// A playback opened paused reports its pause once its first pictures are
// queued, or once the decoder has handed out all it will (a file of one
// picture): the first call after the open reports it, later ones nothing.
void ReportOpenPause(PVideoState AState);

// Takes and decodes packets of videoq until a decoded picture is passed on
// (1, with its time stamp in the stream's time base in APts), the packet
// gave none or was the flush packet (0), or the queue was aborted (-1).
int DecodeVideoPacket(PVideoState AState, AVFrame* AFrame, int64_t& APts, AVPacket* APacket);

// The time stamp a decoded picture gets: the decoder's reordered stamp
// (AReordered) with ADecoderReorderPts 1, the packet's decoding stamp (ADts)
// with 0, and otherwise whichever of the two has had fewer faults (the
// reordered one also when the packet has none); AV_NOPTS_VALUE when neither
// is set.
int64_t ChooseVideoTimeStamp(int32_t ADecoderReorderPts, int64_t AReordered, int64_t ADts,
                             int64_t AFaultyPts, int64_t AFaultyDts);
// Counts AStamp as faulty when it does not increase on ALast; unset stamps
// are passed over.
void CountTimeStampFault(int64_t AStamp, int64_t& ALast, int64_t& AFaults);
// Decimation: advances the running counter by one decoded picture and says
// whether that picture is passed on.
bool PassDecodedPicture(float& ASkipFramesIndex, float ASkipFrames);
// Whether a picture decoded from APacket may be the input's last, which
// decimation never passes over: one the drained decoder hands out, or one
// decoded once the input has ended with no packet waiting behind it.
bool MayBeLastPicture(const TVideoState& AState, const AVPacket& APacket);

// --- PictureQueue.cpp: the picture queue ---

// Keeps the video clock and queues the filtered picture (APts in seconds;
// without one it gets the clock's). -1 when the queue was aborted, else 0.
int SubmitPicture(PVideoState AState, AVFrame* AFrame, std::optional<double> APts, int64_t APos);
int EnqueuePicture(PVideoState AState, AVFrame* AFrame, double APts, int64_t APos);
// Makes the overlay of the entry at pictq_windex at the filter output's even
// size (play thread, on the allocation event).
void CreatePictureOverlay(PVideoState AState);
// Frees the overlays and filtered pictures of both entries (the playback is
// closed; the play thread or the stopping thread).
void FreePictureQueue(PVideoState AState);
