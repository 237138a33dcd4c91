#pragma once
// A demuxer's "no packet yet" (EAGAIN): an input that has nothing yet (a
// device, a pipe) is asked again after a wait; a search that read on past
// bytes that are no packet (MPEG-TS looks for its sync byte 64 KiB at a
// time, and gives up on each 64 KiB of zeros) is asked again at once. A wait
// for each would make a hole of 64 MiB cost ten seconds.

#include <cstdint>

struct AVFormatContext;

// The wait before an input that has nothing yet is asked again.
inline constexpr int NoPacketWaitMs = 10;

class TNoPacketWait {
public:
    // After an EAGAIN from context: true when its reading has not moved on
    // since the EAGAIN before, and a wait is due before it is asked again.
    bool Due(const AVFormatContext& context);
    // Waits NoPacketWaitMs where Due says so.
    void WaitIfDue(const AVFormatContext& context);

private:
    int64_t FLastPlace = -1;  // where the last EAGAIN left the reading
};
