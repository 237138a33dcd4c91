#pragma once
// One decoded subtitle into the packets of an output stream: re-stamped,
// encoded, and for DVB subtitles followed by a second packet that clears the
// screen when the subtitle's display ends.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The subtitle output buffer's size.
inline constexpr int SubtitleBufferSize = 1048576;

// 2 for DVB subtitles, else 1.
int SubtitlePacketCount(AVCodecID ACodecId);

// Stamps ASub for encoding, once for all its packets: its pts (microseconds)
// is APts (in AInputTimeBase) plus its display start; its display end then
// counts from that pts and its display start becomes 0.
void RestampSubtitle(AVSubtitle& ASub, int64_t APts, AVRational AInputTimeBase);

// The pts of packet AIndex of a re-stamped subtitle, in AStreamTimeBase. A DVB
// subtitle's packets sit at its display start and its display end, converted
// from milliseconds to the stream's time base.
int64_t SubtitlePacketPts(const AVSubtitle& ASub, int AIndex, bool ADvb,
                          AVRational AStreamTimeBase);

struct TSubtitleTarget {
    AVCodecContext* Encoder = nullptr;
    AVRational StreamTimeBase = {1, 90000};
    int StreamIndex = 0;
};

// Encodes ASub into ABuffer (made SubtitleBufferSize bytes on first use) once
// per packet and hands each packet, in the stream's time base, to AWrite. An
// unknown APts goes to AOnMissingPts ("Subtitle packets must have a pts"),
// which raises or logs, and nothing is written. An encoder failure raises
// FFmpegException "Subtitle encoding failed". ASub comes back re-stamped with
// its rectangles intact.
void EncodeSubtitlePackets(const TSubtitleTarget& ATarget, AVSubtitle& ASub, int64_t APts,
                           AVRational AInputTimeBase, std::vector<uint8_t>& ABuffer,
                           AVPacket* APacket, const std::function<void(AVPacket*)>& AWrite,
                           const std::function<void(const std::string&)>& AOnMissingPts);
