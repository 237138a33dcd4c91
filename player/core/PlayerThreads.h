#pragma once
// The two threads that each successful Open starts for its playback: the
// play thread (SDL event loop) and the event thread (hands position and
// state reports to the owner). Both are joined by the player.

#include "platform/Thread.h"

struct TPlayerCore;

class TPlayThread : public TThread {
public:
    explicit TPlayThread(TPlayerCore* AOwner);
};

class TEventThread : public TThread {
public:
    explicit TEventThread(TPlayerCore* AOwner);
};
