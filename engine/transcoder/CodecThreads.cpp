/*
 * Works out the thread count and kind a codec context opens with, from the cores this process may
 * use and how many tasks run at once.
 */
#include "engine/transcoder/CodecThreads.h"

#include <algorithm>
#include <sched.h>
#include <thread>

int MachineCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the CPUs this process may run on; hardware_concurrency can
    // report 0, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int TaskThreadShare(int ACores, int ATasksAtOnce)
{
    if (ATasksAtOnce <= 1)
        return 0;
    // Example: 8 cores and 3 tasks give 2 threads each; 16 tasks on 8 cores give 1.
    return std::max(1, ACores / ATasksAtOnce);
}

int CodecThreadCount(const AVCodec* ACodec, bool AEncoder, int AShare)
{
    const int threaded = AEncoder ? AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS |
                                        AV_CODEC_CAP_OTHER_THREADS
                                  : AV_CODEC_CAP_SLICE_THREADS;
    if (!ACodec || !(ACodec->capabilities & threaded))
        return 1;
    // A negative share becomes 0, the library's own count.
    return std::max(0, AShare);
}

void SetCodecThreads(AVCodecContext& AContext, const AVCodec* ACodec, bool AEncoder, int AShare)
{
    if (AContext.thread_count != 0)
        return;
    AContext.thread_count = CodecThreadCount(ACodec, AEncoder, AShare);
    if (!AEncoder)
        AContext.thread_type = FF_THREAD_SLICE;
}
