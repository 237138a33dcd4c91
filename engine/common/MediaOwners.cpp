#include "engine/common/MediaOwners.h"

#include <unistd.h>

#include <mutex>

#include "engine/runtime/EngineStartup.h"

void TFreeInsideCodecLock::operator()(AVCodecContext* context) const
{
    std::lock_guard lock(GlobalCodecLock());
    ffapi::avcodec_free_context(&context);
}

TFileDescriptor::~TFileDescriptor()
{
    if (FFd >= 0)
        ::close(FFd);
}
