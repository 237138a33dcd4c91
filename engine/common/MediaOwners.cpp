#include "engine/common/MediaOwners.h"

#include <mutex>

#include "engine/runtime/EngineStartup.h"

void TFreeInsideCodecLock::operator()(AVCodecContext* context) const
{
    std::lock_guard lock(GlobalCodecLock());
    ffapi::avcodec_free_context(&context);
}
