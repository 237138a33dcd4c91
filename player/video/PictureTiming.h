#pragma once
// A decoded picture's time in the stream's time base: the one time by which
// it is passed over, shown and reported.
//
// The rule: the stamp ChooseVideoTimeStamp picks, either the picture's own
// (the packet's presentation stamp, carried through the decoder's
// reordering) or the decoding stamp of the packet that made the decoder hand
// the picture out. Three exceptions, tried in this order:
// 1. No stamp at all (the pictures a decoder still holds at the end of
//    input): the picture comes after the latest one, which the caller knows.
// 2. Stamps that lead by more than the decoder holds pictures back (an edit
//    list that starts within a group of pictures, a key frame shown after
//    the B-pictures that follow it), where the decoding stamp was picked
//    although the picture has its own, the choice was left to the fault
//    counts and its own is as faultless: there is no way back from the
//    decoding stamp, so the picture's own stamp is taken.
// 3. A picture timed by a decoding stamp: behind a decoder that holds
//    has_b_frames pictures back it is that many pictures late, less the lead
//    the stamps were given (a raw MPEG stream numbers its packets from the
//    first picture's time on, a program stream leads by the delay); it is
//    moved back by the difference. Timed so are: a picture whose decoding
//    stamp was picked; every picture of a file that keeps decoding stamps
//    only (AVI numbers every packet in decoding order); and, in a stream
//    stamped without a lead whose reference pictures come without a stamp
//    (raw MPEG video), a picture shown as soon as it is decoded (a B-picture),
//    which carries its decoding stamp as its own.

#include <cstdint>

extern "C" {
#include <libavutil/avutil.h>
}

// What a picture's time is made of (stream time base).
struct TPictureStamps {
    int64_t Reordered = AV_NOPTS_VALUE;  // the picture's own stamp
    int64_t Dts = AV_NOPTS_VALUE;        // the decoding stamp of the packet that completed it
    int32_t DecoderReorderPts = -1;      // the owner's choice between the two
    // The faults of each kind counted so far, this picture's included.
    int64_t FaultyPts = 0;
    int64_t FaultyDts = 0;
    bool DecodingStampsOnly = false;  // the stream's packets carry decoding stamps only
    bool StampsPartial = false;       // a packet since the flush came without a stamp
    int64_t StampLead = 0;            // by how much the stamps lead the decoding stamps
    int64_t Delay = 0;                // how late a decoding stamp is (DecodingStampDelay)
};

// Which way a picture's time was found: the rule or one of its exceptions.
enum class TPictureTimeStep {
    ChosenStamp,             // the rule: the chosen stamp as it is
    AfterLatest,             // 1: no stamp
    OwnStamp,                // 2: stamps that lead by more than the delay
    DecodingStampMovedBack,  // 3: a decoding stamp, back by the delay less the lead
};

struct TPictureTime {
    TPictureTimeStep Step = TPictureTimeStep::ChosenStamp;
    int64_t Time = AV_NOPTS_VALUE;  // AV_NOPTS_VALUE with AfterLatest
};

// The way the picture of AStamps is timed, and its time.
TPictureTime TimePicture(const TPictureStamps& AStamps);
