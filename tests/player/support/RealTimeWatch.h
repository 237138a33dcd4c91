#pragma once
// The watch of a real-time measurement on a playback: while it runs, how far
// the sound device (SDL's disk driver, which writes each block it takes to a
// file) fell behind the wall clock, and how long a thread of the program or
// of its X server stood ready to run without a processor (RealTimeRuns.h).

#include <stop_token>
#include <string>
#include <thread>

#include "player/FFPlay.h"
#include "tests/player/support/RealTimeRuns.h"
#include "tests/player/support/RunQueueWait.h"

class TRealTimeWatch {
public:
    // Watches the playback just opened by APlayer, whose sound SDL's disk
    // driver writes to ASoundFile.
    TRealTimeWatch(TCustomPlayer& APlayer, std::string ASoundFile);
    // Ends the watch; what it saw.
    TStarvation Stop();

private:
    void Watch(const std::stop_token& AStop);

    const std::string FSoundFile;
    double FBytesPerSecond = 0.0;  // of the device's 16-bit samples; 0 without sound
    TRunQueueWait FWaits;
    TStarvation FSeen;  // the watching thread's until Stop joins it
    std::jthread FThread;
};
