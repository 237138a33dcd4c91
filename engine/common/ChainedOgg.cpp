#include "engine/common/ChainedOgg.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/common/UnicodeProtocol.h"

namespace {

// Larger files are not read through: their length stays the library's.
constexpr int64_t LargestFile = int64_t(1) << 30;
// An Ogg page's header before its segment table, and the most of a stream's
// first packet read for its rate.
constexpr int PageHeaderBytes = 27;
constexpr int CodecHeaderBytes = 64;
constexpr uint8_t FirstPageOfStream = 0x02;

uint64_t LittleEndian(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

bool StartsWith(const uint8_t* bytes, int size, std::string_view text)
{
    return size >= static_cast<int>(text.size()) &&
           std::memcmp(bytes, text.data(), text.size()) == 0;
}

// The sound codecs known here.
enum class TChainCodec { None, Vorbis, Opus, Flac, Speex };

// One stream of the chain: its codec, the rate its granule positions count,
// the samples before its sound (Opus's pre-skip) and the last position.
struct TChainLink {
    uint32_t Serial = 0;
    TChainCodec Codec = TChainCodec::None;
    int64_t Rate = 0;
    int64_t PreSkip = 0;
    int64_t LastGranule = -1;
};

// The rate a stream's first packet names, for the sound codecs known here.
bool TakeCodecHeader(const uint8_t* packet, int size, TChainLink& link)
{
    using namespace std::string_view_literals;
    if (StartsWith(packet, size, "\x01vorbis"sv) && size >= 16) {
        link.Codec = TChainCodec::Vorbis;
        link.Rate = static_cast<int64_t>(LittleEndian(packet + 12, 4));
    } else if (StartsWith(packet, size, "OpusHead"sv) && size >= 12) {
        link.Codec = TChainCodec::Opus;
        link.Rate = 48000;
        link.PreSkip = static_cast<int64_t>(LittleEndian(packet + 10, 2));
    } else if (StartsWith(packet, size,
                          "\x7f"
                          "FLAC"sv) &&
               size >= 30) {
        // The stream information block after the mapping header and "fLaC".
        const uint8_t* info = packet + 17;
        link.Codec = TChainCodec::Flac;
        link.Rate = info[10] << 12 | info[11] << 4 | info[12] >> 4;
    } else if (StartsWith(packet, size, "Speex   "sv) && size >= 40) {
        link.Codec = TChainCodec::Speex;
        link.Rate = static_cast<int64_t>(LittleEndian(packet + 36, 4));
    }
    return link.Rate > 0;
}

// Reads the next page's header, bytes that are no page passed over (as the
// library passes over them); false at the end.
bool NextPageHeader(AVIOContext* pb, uint8_t* header)
{
    if (ffapi::avio_read(pb, header, PageHeaderBytes) != PageHeaderBytes)
        return false;
    while (!StartsWith(header, PageHeaderBytes, "OggS")) {
        std::memmove(header, header + 1, PageHeaderBytes - 1);
        if (ffapi::avio_read(pb, header + PageHeaderBytes - 1, 1) != 1)
            return false;
    }
    return true;
}

// The streams of the file one after another, read from its pages; none
// where the pages hold anything else (streams side by side, a codec not
// known here, or another codec than the first stream's, which the library's
// one decoder does not decode).
std::optional<std::vector<TChainLink>> ChainLinks(AVIOContext* pb)
{
    std::vector<TChainLink> links;
    bool linkHasData = false;
    uint8_t header[PageHeaderBytes + 255];
    uint8_t packet[CodecHeaderBytes];
    while (NextPageHeader(pb, header)) {
        const int segments = header[26];
        if (ffapi::avio_read(pb, header + PageHeaderBytes, segments) != segments)
            break;
        int body = 0;
        for (int i = 0; i < segments; ++i)
            body += header[PageHeaderBytes + i];
        const auto serial = static_cast<uint32_t>(LittleEndian(header + 14, 4));
        if (header[5] & FirstPageOfStream) {
            if (!links.empty() && !linkHasData)
                return std::nullopt;
            const int wanted = std::min(body, CodecHeaderBytes);
            TChainLink& link = links.emplace_back();
            link.Serial = serial;
            if (ffapi::avio_read(pb, packet, wanted) != wanted ||
                !TakeCodecHeader(packet, wanted, link) || link.Codec != links.front().Codec)
                return std::nullopt;
            body -= wanted;
            linkHasData = false;
        } else {
            if (links.empty() || links.back().Serial != serial)
                return std::nullopt;
            linkHasData = true;
            // All ones: no packet ends on the page.
            const auto granule = static_cast<int64_t>(LittleEndian(header + 6, 8));
            links.back().LastGranule = std::max(links.back().LastGranule, granule);
        }
        if (body > 0 && ffapi::avio_skip(pb, body) < 0)
            return std::nullopt;
    }
    // A read that failed (a stop) leaves the count unfinished.
    if (pb->error)
        return std::nullopt;
    return links;
}

}  // namespace

bool MeasureChainedOggDuration(AVFormatContext* ic, const std::string& avName,
                               const AVIOInterruptCB* interrupt)
{
    if (!ic || !ic->iformat || std::string_view(ic->iformat->name) != "ogg" ||
        ic->nb_streams != 1 || ic->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
        !ic->pb || ffapi::avio_size(ic->pb) > LargestFile)
        return false;
    // A second opening of its own, through our I/O, read from its first byte
    // to its end.
    AVFormatContext* raw = nullptr;
    if (OpenAVInput(&raw, avName, ic->iformat, nullptr, interrupt) < 0)
        return false;
    const std::unique_ptr<AVFormatContext, TAVInputCloser> again(raw);
    LimitInputReads(again.get(), TInputReadLimits{});
    if (!again->pb || ffapi::avio_seek(again->pb, 0, SEEK_SET) != 0)
        return false;
    const std::optional<std::vector<TChainLink>> links = ChainLinks(again->pb);
    if (!links || links->size() < 2)
        return false;
    int64_t duration = 0;
    for (const TChainLink& link : *links) {
        if (link.LastGranule < link.PreSkip)
            return false;
        duration += ffapi::av_rescale(link.LastGranule - link.PreSkip, AV_TIME_BASE, link.Rate);
    }
    ic->duration = duration;
    AVStream* st = ic->streams[0];
    st->duration = ffapi::av_rescale_q(duration, AV_TIME_BASE_Q, st->time_base);
    return true;
}
