#include "player/events/PlayerThreads.h"

#include "player/FFPlay.h"

TPlayThread::TPlayThread(TCustomPlayer* AOwner)
    : TThread([AOwner](TThread&) { AOwner->PlayThreadExecute(); }) {}

TEventThread::TEventThread(TCustomPlayer* AOwner)
    : TThread([AOwner](TThread&) { AOwner->EventThreadExecute(); }) {}
