/*
 * Each thread class runs one body of the given core: PlayThreadExecute or EventThreadExecute.
 */
#include "player/core/PlayerThreads.h"

#include "player/core/PlayerCore.h"

TPlayThread::TPlayThread(TPlayerCore* AOwner)
    : TThread([AOwner](TThread&) { AOwner->PlayThreadExecute(); })
{}

TEventThread::TEventThread(TPlayerCore* AOwner)
    : TThread([AOwner](TThread&) { AOwner->EventThreadExecute(); })
{}
