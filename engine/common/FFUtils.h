#pragma once
// Media helpers of the engine: seek flags, text forms of times, codecs and
// media types, metadata, whole-file reads, and the conversion of decoded
// pictures into bitmaps.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"
#include "platform/Bitmap.h"

// Microseconds, the time base of AV_TIME_BASE.
inline constexpr AVRational MicrosecondBase{1, AV_TIME_BASE};

enum class TSeekFlag : uint8_t { sfBackward, sfByte, sfAny, sfFrame };

// A set of seek flags.
class TSeekFlags {
public:
    constexpr TSeekFlags() = default;
    constexpr TSeekFlags(std::initializer_list<TSeekFlag> flags)
    {
        for (TSeekFlag f : flags)
            Include(f);
    }
    constexpr void Include(TSeekFlag f) { FBits |= Bit(f); }
    constexpr void Exclude(TSeekFlag f) { FBits &= static_cast<uint8_t>(~Bit(f)); }
    constexpr bool Contains(TSeekFlag f) const { return (FBits & Bit(f)) != 0; }
    constexpr bool operator==(const TSeekFlags&) const = default;

private:
    static constexpr uint8_t Bit(TSeekFlag f)
    {
        return static_cast<uint8_t>(1u << static_cast<unsigned>(f));
    }
    uint8_t FBits = 0;
};

// The type of a decoded picture, numbered as FFmpeg's picture types.
enum TPictureType { ptUnknown, ptI, ptP, ptB, ptS, ptSI, ptSP, ptBI };

// AVSEEK_FLAG_BACKWARD, _BYTE, _ANY and _FRAME of the members of the set.
int SeekFlagsToAVFlags(TSeekFlags flags);

// "hh:mm:ss.zzz" of a time in microseconds; "N/A" for AV_NOPTS_VALUE. Hours
// above 99 take more digits; a negative time gives negative fields.
std::string DurationToText(int64_t microseconds);

// One frame of the rate in microseconds; 40000 when num or den is 0.
int64_t FrameDuration(AVRational frameRate);

// How late, in timeBase units, the stamps of a file that keeps decoding
// stamps only (AVI numbers its packets from 0 in decoding order) are behind
// a decoder that reorders hasBFrames pictures; 0 without a frame rate.
int64_t DecodingStampDelay(int hasBFrames, AVRational frameRate, AVRational timeBase);

// The value of a metadata tag, or fallback when there is none.
std::string GetMetadataValue(const AVDictionary* metadata, const char* key,
                             const std::string& fallback);

// "name(long name)" of the codec of the context (as encoder or decoder), or a
// text made of the codec tag when the library has no such codec.
std::string CodecDisplayName(const AVCodecContext* codec, bool encoder);

// "Video", "Audio", "Data", "Subtitle", "Attachment" or "Unknown".
std::string MediaTypeName(int mediaType);

// Reads a whole file into a buffer from av_malloc with a zero byte after the
// data; size counts that zero byte. Returns 0, -1 when the file cannot be
// opened, or AVERROR(ENOMEM) when memory runs out; nothing stays open.
int ReadWholeFile(const std::string& fileName, TAVBuffer& buffer, int& size);

// A decoded picture: four plane pointers and four line sizes.
struct TAVPicture {
    uint8_t* data[4] = {};
    int linesize[4] = {};
};

// The state for turning decoded pictures into bitmaps. ResetRGBConvertContext
// makes a fresh one ready and frees what a used one holds.
struct TRGBConvertContext {
    AVPixelFormat RGBPixFmt = AV_PIX_FMT_BGR24;
    int BMPPixFmt = 24;  // bits per pixel of the bitmap
    std::unique_ptr<TBitmap> Bitmap;
    TAVBuffer RGBBuf;
    int RGBBufSize = 0;
    // The scaler's output laid over RGBBuf: its rows are longer than the
    // picture's, with room for what the scaler writes past a row's end.
    TAVPicture RGBPicture;
    // The picture last copied into Bitmap: RGBPicture, or the caller's planes
    // when they could be copied directly. Empty until the first copy.
    TAVPicture RGBPictureRef;
    TSwsContextPtr toRGB_convert_ctx;
    TSwsContextPtr fromRGB_convert_ctx;  // for callers that write a bitmap back
};

void ResetRGBConvertContext(TRGBConvertContext& context);

// The planes of a decoded frame.
TAVPicture PictureOf(const AVFrame& frame);

// Copies a picture of the given format and size into context.Bitmap,
// converting it to BGR24 unless it already is BGR24 of even size laid out as
// the bitmap's rows. False when the size is 0 or less, the format is one the
// scaler cannot read, or no scaler can be made.
bool PictureToBitmap(TRGBConvertContext& context, const TAVPicture& picture, int pixFmt, int width,
                     int height);
