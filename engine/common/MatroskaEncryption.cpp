#include "engine/common/MatroskaEncryption.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/common/MediaOwners.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"

namespace {

constexpr uint32_t EbmlHeaderId = 0x1A45DFA3;
constexpr uint32_t SegmentId = 0x18538067;
constexpr uint32_t TracksId = 0x1654AE6B;
constexpr uint32_t TrackEntryId = 0xAE;
constexpr uint32_t TrackNumberId = 0xD7;
constexpr uint32_t TrackTypeId = 0x83;
constexpr uint32_t CodecIdId = 0x86;
constexpr uint32_t ContentEncodingsId = 0x6D80;
constexpr uint32_t ContentEncodingId = 0x6240;
constexpr uint32_t ContentEncryptionId = 0x5035;
constexpr uint32_t ClusterId = 0x1F43B675;

// A size of all ones: the element runs to the end of its parent.
constexpr uint64_t UnknownSize = UINT64_MAX;
// Top-level elements of the Segment looked at before giving up.
constexpr int TopLevelLimit = 64;

struct TElement {
    uint32_t Id = 0;
    uint64_t Size = 0;
};

// An element's header from nextByte, which gives the next byte or -1: an ID of
// up to 4 bytes with its marker, a size of up to 8 without it.
template <class TNext>
bool ReadElementHeader(TNext nextByte, TElement& element)
{
    const int first = nextByte();
    if (first <= 0)
        return false;
    int length = 1;
    while (length <= 4 && !(first & (0x80 >> (length - 1))))
        ++length;
    if (length > 4)
        return false;
    uint32_t id = static_cast<uint32_t>(first);
    for (int i = 1; i < length; ++i) {
        const int next = nextByte();
        if (next < 0)
            return false;
        id = id << 8 | static_cast<uint32_t>(next);
    }
    const int sizeFirst = nextByte();
    if (sizeFirst <= 0)
        return false;
    length = 1;
    while (!(sizeFirst & (0x80 >> (length - 1))))
        ++length;
    uint64_t size = static_cast<uint64_t>(sizeFirst) & (0xFFu >> length);
    bool allOnes = size == (0xFFu >> length);
    for (int i = 1; i < length; ++i) {
        const int next = nextByte();
        if (next < 0)
            return false;
        size = size << 8 | static_cast<uint64_t>(next);
        allOnes = allOnes && next == 0xFF;
    }
    element = {id, allOnes ? UnknownSize : size};
    return true;
}

// Bytes in memory, read forward.
struct TBytes {
    const uint8_t* At;
    const uint8_t* End;

    int Next() { return At < End ? *At++ : -1; }
    size_t Left() const { return static_cast<size_t>(End - At); }
    // The next element and its content, which must lie within.
    bool Element(TElement& element, TBytes& content)
    {
        if (!ReadElementHeader([this] { return Next(); }, element) || element.Size > Left())
            return false;
        content = {At, At + element.Size};
        At += element.Size;
        return true;
    }
    uint64_t Unsigned() const
    {
        uint64_t value = 0;
        for (const uint8_t* p = At; p < End && p < At + 8; ++p)
            value = value << 8 | *p;
        return value;
    }
};

// A child with id among parent's content.
bool HasChild(TBytes parent, uint32_t id)
{
    TElement element;
    TBytes content{};
    while (parent.Element(element, content))
        if (element.Id == id)
            return true;
    return false;
}

bool Encrypted(TBytes encodings)
{
    TElement element;
    TBytes encoding{};
    while (encodings.Element(element, encoding))
        if (element.Id == ContentEncodingId && HasChild(encoding, ContentEncryptionId))
            return true;
    return false;
}

TMatroskaTrack Track(TBytes entry)
{
    TMatroskaTrack track;
    TElement element;
    TBytes content{};
    while (entry.Element(element, content))
        if (element.Id == TrackNumberId)
            track.Number = content.Unsigned();
        else if (element.Id == TrackTypeId)
            track.Type = content.Unsigned();
        else if (element.Id == CodecIdId)
            track.Coded = content.Left() > 0;
        else if (element.Id == ContentEncodingsId)
            track.Encrypted = track.Encrypted || Encrypted(content);
    return track;
}

// The reading of one file's elements through our I/O.
class TElementReader {
public:
    explicit TElementReader(AVIOContext* io) : FIO(io) {}

    int Next()
    {
        uint8_t byte = 0;
        return ffapi::avio_read(FIO, &byte, 1) == 1 ? byte : -1;
    }
    bool Header(TElement& element)
    {
        return ReadElementHeader([this] { return Next(); }, element);
    }
    bool Skip(uint64_t size)
    {
        return size <= INT64_MAX && ffapi::avio_skip(FIO, static_cast<int64_t>(size)) >= 0;
    }
    // The content of an element of size bytes, at most MatroskaElementLimit.
    bool Content(uint64_t size, std::vector<uint8_t>& bytes)
    {
        if (size > static_cast<uint64_t>(MatroskaElementLimit))
            return false;
        bytes.resize(static_cast<size_t>(size));
        return size == 0 || ffapi::avio_read(FIO, bytes.data(), static_cast<int>(size)) ==
                                static_cast<int>(size);
    }

private:
    AVIOContext* FIO;
};

std::vector<TMatroskaTrack> TracksOf(TElementReader& reader)
{
    TElement element;
    if (!reader.Header(element) || element.Id != EbmlHeaderId || element.Size == UnknownSize ||
        !reader.Skip(element.Size) || !reader.Header(element) || element.Id != SegmentId)
        return {};
    // Tracks come before the clusters.
    for (int i = 0; i < TopLevelLimit && reader.Header(element); ++i) {
        if (element.Id == TracksId) {
            std::vector<uint8_t> bytes;
            if (!reader.Content(element.Size, bytes))
                return {};
            return MatroskaTracks(bytes.data(), bytes.size());
        }
        if (element.Id == ClusterId || element.Size == UnknownSize || !reader.Skip(element.Size))
            return {};
    }
    return {};
}

}  // namespace

std::vector<TMatroskaTrack> MatroskaTracks(const uint8_t* bytes, size_t size)
{
    std::vector<TMatroskaTrack> tracks;
    TBytes all{bytes, bytes + size};
    TElement element;
    TBytes entry{};
    while (all.Element(element, entry))
        if (element.Id == TrackEntryId)
            tracks.push_back(Track(entry));
    return tracks;
}

std::vector<int> MatroskaEncryptedStreams(const AVFormatContext* context, const std::string& avName)
{
    if (!context || !context->iformat ||
        std::string_view(context->iformat->name).find("matroska") == std::string_view::npos)
        return {};
    // A second opening of its own, through our I/O, read from its first byte.
    AVFormatContext* raw = nullptr;
    if (OpenAVInput(&raw, avName, context->iformat, nullptr, &context->interrupt_callback) < 0)
        return {};
    const std::unique_ptr<AVFormatContext, TAVInputCloser> again(raw);
    if (!again->pb || ffapi::avio_seek(again->pb, 0, SEEK_SET) != 0)
        return {};
    TElementReader reader(again->pb);
    // The demuxer makes a stream of each track of these types that names its
    // codec, in the tracks' order.
    std::vector<int> streams;
    unsigned stream = 0;
    for (const TMatroskaTrack& track : TracksOf(reader)) {
        const AVMediaType type = track.Type == 1      ? AVMEDIA_TYPE_VIDEO
                                 : track.Type == 2    ? AVMEDIA_TYPE_AUDIO
                                 : track.Type == 0x11 ? AVMEDIA_TYPE_SUBTITLE
                                 : track.Type == 0x21 ? AVMEDIA_TYPE_DATA
                                                      : AVMEDIA_TYPE_UNKNOWN;
        if (type == AVMEDIA_TYPE_UNKNOWN || !track.Coded)
            continue;
        // A stream of another kind: the tracks are not the streams.
        if (stream >= context->nb_streams ||
            (type != AVMEDIA_TYPE_DATA && context->streams[stream]->codecpar->codec_type != type))
            return {};
        if (track.Encrypted)
            streams.push_back(static_cast<int>(stream));
        ++stream;
    }
    return streams;
}
