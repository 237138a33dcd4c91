/*
 * Each thread's body only calls back into its TPlayerCore owner's play or event loop.
 */
#include "player/events/PlayerThreads.h"

#include "player/PlayerCore.h"

TPlayThread::TPlayThread(TPlayerCore* AOwner)
    : TThread([AOwner](TThread&) { AOwner->PlayThreadExecute(); })
{}

TEventThread::TEventThread(TPlayerCore* AOwner)
    : TThread([AOwner](TThread&) { AOwner->EventThreadExecute(); })
{}
