#include "engine/component/ConversionMemory.h"

#include <malloc.h>

#include <mutex>

namespace {

// Where glibc's own sliding thresholds stop, set from the start rather than
// reached after the first large block is freed: pictures and codec tables
// come from the arenas rather than from mappings of their own, and the free
// top of a heap (at most 64 MiB in a thread's arena) is kept.
constexpr int MappedBlockFrom = 32 * 1024 * 1024;
constexpr int KeptFreeTop = 2 * MappedBlockFrom;

}  // namespace

void KeepFreedMemoryForTasks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, MappedBlockFrom);
        mallopt(M_TRIM_THRESHOLD, KeptFreeTop);
    });
}

void ReleaseFreedMemory()
{
    malloc_trim(0);
}
