#pragma once
// Reading an opened input again, from a second opening of its own, to learn
// what its header does not say. Where an opening does it (each a whole
// reading of its own, besides the opening's):
// - MeasureEstimatedDuration (EstimatedDuration.h): every packet of a file up
//   to 1 GiB whose duration is open or guessed from the bit rate, or the last
//   256 KiB of an MPEG program or transport stream; the prober, the
//   transcoder and the player's opening.
// - StreamPictureRate (engine/transcoder/PictureRate.h): the first 48 stamped
//   pictures of each video stream a transcoder encodes at the input's rate.
// - MatroskaEncryptedStreams (MatroskaEncryption.h): a Matroska input's
//   elements up to its Tracks, at a transcode's set-up and a playback's open.
// - OpenAVInput (UnicodeProtocol.h), by itself: the header of a local file
//   whose zeros end it, to learn whether they are samples it declares
//   (ReadLimits.h), in every opening of such a file, these above too.
// So a transcoder's opening may read a file three times. A registered stream
// ("stream:") may be opened again while the first opening reads it: each
// opening reads from its own place.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"

struct TInputReadAgain {
    // Streams described first (avformat_find_stream_info), within the
    // opening's limits.
    bool DescribeStreams = false;
    // The reading starts at this byte (0: at the start).
    int64_t FromByte = 0;
    // The limits of the packets' reads; none: the opening's limits
    // (OpeningReadLimits) go on.
    std::optional<TInputReadLimits> PacketLimits;
};

// Opens avName (a name from ToAVFileName) again in format and hands each of
// its packets, with the second opening, to visit until it says false or the
// input ends. The interrupt, when given, ends the reading (a stop). False
// when the input cannot be opened, described or reached again (nothing
// visited then).
bool ReadInputAgain(const std::string& avName, const AVInputFormat* format,
                    const AVIOInterruptCB* interrupt, const TInputReadAgain& how,
                    const std::function<bool(const AVFormatContext&, const AVPacket&)>& visit);
