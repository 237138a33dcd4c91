#pragma once
// How many threads a task's codecs run on, decided when the task starts (a
// codec's count is fixed when it opens). A task converting alone lets each
// codec take the library's own count for the whole machine (x264 runs half
// as many threads again as cores, so that its frame threads, which wait on
// each other, keep every core busy); tasks converting side by side share
// the cores evenly, so that as many tasks as cores take one thread each. A
// codec that runs no threads of its own (most audio codecs, the older
// picture encoders that refuse more than one) opens with one. A decoder
// runs slice threads only: with frame threads, which hold a picture back for
// each thread, a lone task converting 1080p H.264 was a fifth slower (its
// encoder takes the time, and the decoder's threads compete with it).

extern "C" {
#include <libavcodec/avcodec.h>
}

// The processors this process may run on; at least 1.
int MachineCores();

// The threads each codec of one of ATasksAtOnce tasks converting side by
// side on ACores may take: 0 (the library's own count) for a lone task,
// else the task's even share, at least 1.
int TaskThreadShare(int ACores, int ATasksAtOnce);

// The thread count ACodec (an encoder, else a decoder) opens with in a task
// whose share is AShare.
int CodecThreadCount(const AVCodec* ACodec, bool AEncoder, int AShare);
// Gives AContext, not yet opened for ACodec, those threads: their count and,
// for a decoder, their kind. A context whose count is not 0 keeps it: the
// task's options asked for that count (a context fresh from the library
// holds 1, its default: set 0 to have the share).
void SetCodecThreads(AVCodecContext& AContext, const AVCodec* ACodec, bool AEncoder, int AShare);
