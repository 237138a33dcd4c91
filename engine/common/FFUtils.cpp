/*
 * Helpers that put library values into the engine's terms: seek flags, durations as text, frame
 * lengths and decoding delays, tag values, codec and media type names, and whole files read into
 * library-allocated memory. PictureToBitmap draws a decoded picture into the bitmap of a
 * TRGBConvertContext, either straight from the picture when its layout already matches or through
 * a scaler into a padded buffer the context keeps between calls. ResetRGBConvertContext drops all
 * of that state and restores the BGR24 default, so the next conversion allocates anew.
 */
#include "engine/common/FFUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Format.h"

// Each engine seek flag sets its one AVSEEK bit; flags not present leave their bits zero.
int SeekFlagsToAVFlags(TSeekFlags flags)
{
    int result = 0;
    if (flags.Contains(TSeekFlag::sfBackward))
        result |= AVSEEK_FLAG_BACKWARD;
    if (flags.Contains(TSeekFlag::sfByte))
        result |= AVSEEK_FLAG_BYTE;
    if (flags.Contains(TSeekFlag::sfAny))
        result |= AVSEEK_FLAG_ANY;
    if (flags.Contains(TSeekFlag::sfFrame))
        result |= AVSEEK_FLAG_FRAME;
    return result;
}

std::string DurationToText(int64_t microseconds)
{
    if (microseconds == AV_NOPTS_VALUE)
        return "N/A";
    const int64_t t = microseconds;
    const long long hours = t / 1000000 / 60 / 60;
    const long long minutes = (t / 1000000 / 60) % 60;
    const long long seconds = (t / 1000000) % 60;
    // Milliseconds are truncated, not rounded: 3723456789 µs gives 1 hour, 2 minutes, 3 seconds
    // and 456 ms, "01:02:03.456"; hours above 99 print with more digits.
    const long long millis = (t % 1000000) * 1000 / 1000000;
    return Format("%.2lld:%.2lld:%.2lld.%.3lld", hours, minutes, seconds, millis);
}

// In microseconds; a zero numerator or denominator gives 40000 (25 frames per second), and
// 30000/1001 gives 1000000 * 1001 / 30000 = 33366.
int64_t FrameDuration(AVRational frameRate)
{
    if (frameRate.num == 0 || frameRate.den == 0)
        return 40000;
    return int64_t{1000000} * frameRate.den / frameRate.num;
}

int64_t DecodingStampDelay(int hasBFrames, AVRational frameRate, AVRational timeBase)
{
    if (hasBFrames <= 0 || frameRate.num <= 0 || frameRate.den <= 0 || timeBase.num <= 0 ||
        timeBase.den <= 0)
        return 0;
    // The delay of hasBFrames frame periods in the stream's time base: 2 at 25 fps with a 1/90000
    // time base is 0.08 s, 7200 ticks.
    return ffapi::av_rescale_q(hasBFrames, av_inv_q(frameRate), timeBase);
}

std::string GetMetadataValue(const AVDictionary* metadata, const char* key,
                             const std::string& fallback)
{
    // Tags are UTF-8 in the library, as engine text is.
    const AVDictionaryEntry* tag = ffapi::av_dict_get(metadata, key, nullptr, 0);
    // A missing key or a tag without a value gives the fallback.
    return tag && tag->value ? std::string(tag->value) : fallback;
}

namespace {

// A null text gives an empty string; only spaces, tabs, CR and LF are stripped.
std::string Trim(const char* text)
{
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string CodecDisplayName(const AVCodecContext* codec, bool encoder)
{
    const AVCodec* found = encoder ? ffapi::avcodec_find_encoder(codec->codec_id)
                                   : ffapi::avcodec_find_decoder(codec->codec_id);
    if (found) {
        const std::string longName = Trim(found->long_name);
        return longName.empty() ? std::string(found->name)
                                : Format("%s(%s)", found->name, longName.c_str());
    }
    // Without a codec the library knows, the name comes from the tag, its bytes read low byte
    // first.
    if (codec->codec_id == AV_CODEC_ID_MPEG2TS)
        return "mpeg2ts";
    const unsigned tag = codec->codec_tag;
    char chars[4];
    bool printable = true;
    for (int i = 0; i < 4; ++i) {
        chars[i] = static_cast<char>((tag >> (8 * i)) & 0xFF);
        // A byte above 126 fails this test whether char is signed or not.
        printable = printable && chars[i] >= 32 && chars[i] <= 126;
    }
    if (printable)
        return Format("%c%c%c%c / 0x%04X", chars[0], chars[1], chars[2], chars[3], tag);
    return Format("0x%04x", tag);
}

std::string MediaTypeName(int mediaType)
{
    switch (mediaType) {
    case AVMEDIA_TYPE_VIDEO:
        return "Video";
    case AVMEDIA_TYPE_AUDIO:
        return "Audio";
    case AVMEDIA_TYPE_DATA:
        return "Data";
    case AVMEDIA_TYPE_SUBTITLE:
        return "Subtitle";
    case AVMEDIA_TYPE_ATTACHMENT:
        return "Attachment";
    default:
        return "Unknown";
    }
}

// Gives -1 when the file cannot be opened, AVERROR(ENOMEM) when its length is unusable or memory
// runs out, else 0 with the bytes in buffer.
int ReadWholeFile(const std::string& fileName, TAVBuffer& buffer, int& size)
{
    TFilePtr file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return -1;
    std::fseek(file.get(), 0, SEEK_END);
    const long length = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    // A length the int size cannot hold counts as too much memory.
    if (length < 0 || length >= INT_MAX)
        return AVERROR(ENOMEM);
    TAVBuffer data(static_cast<uint8_t*>(ffapi::av_malloc(static_cast<size_t>(length) + 1)));
    if (!data)
        return AVERROR(ENOMEM);
    const size_t read = std::fread(data.get(), 1, static_cast<size_t>(length), file.get());
    // A zero follows the bytes actually read, which may be fewer than length, and size counts that
    // zero: 10 bytes read give size 11.
    data.get()[read] = 0;
    buffer = std::move(data);
    size = static_cast<int>(read) + 1;
    return 0;
}

// Only the plane pointers and line sizes are copied, so the picture points into the frame's own
// buffers.
TAVPicture PictureOf(const AVFrame& frame)
{
    TAVPicture picture;
    for (int i = 0; i < 4; ++i) {
        picture.data[i] = frame.data[i];
        picture.linesize[i] = frame.linesize[i];
    }
    return picture;
}

void ResetRGBConvertContext(TRGBConvertContext& context)
{
    context.Bitmap.reset();
    context.RGBBuf.reset();
    context.toRGB_convert_ctx.reset();
    context.fromRGB_convert_ctx.reset();
    context.RGBPixFmt = AV_PIX_FMT_BGR24;
    context.BMPPixFmt = 24;
    context.RGBBufSize = 0;
    context.RGBPicture = {};
    context.RGBPictureRef = {};
}

namespace {

// The scaler's writes: rows in whole blocks of this many pixels, and room for
// one vector after the last row.
constexpr int ScalerBlockPixels = 16;
constexpr int ScalerTailBytes = 64;

}  // namespace

// Gives false on a non-positive size, an unsupported pixel format or a scaler or buffer that
// cannot be made. On true, RGBPictureRef describes what was copied, either the caller's picture or
// the context's buffer.
bool PictureToBitmap(TRGBConvertContext& context, const TAVPicture& picture, int pixFmt, int width,
                     int height)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!context.Bitmap)
        context.Bitmap = std::make_unique<TBitmap>();
    TBitmap& bitmap = *context.Bitmap;
    bitmap.SetSize(width, height);

    // The picture is used as it stands only when it is already in the context's format, both sides
    // are even and its rows are exactly the bitmap's line length.
    const bool direct = pixFmt == context.RGBPixFmt && width % 2 == 0 && height % 2 == 0 &&
                        picture.linesize[0] == bitmap.BytesPerLine();
    if (direct) {
        context.RGBPictureRef = picture;
    } else {
        // The scaler aborts the process on a format it does not know.
        if (!ffapi::sws_isSupportedInput(static_cast<AVPixelFormat>(pixFmt)))
            return false;
        // libswscale's SIMD code writes whole blocks of 16 pixels to each row,
        // up to 45 bytes past a row of the picture's own length: the rows
        // are laid out for a width rounded up to whole blocks.
        const int rowWidth = FFALIGN(width, ScalerBlockPixels);
        // For width 100 in BGR24 the rows are 112 pixels, 336 bytes each; at height 50 that is
        // 16800 bytes, and needed becomes 16864.
        const int rows = ffapi::av_image_get_buffer_size(context.RGBPixFmt, rowWidth, height, 1);
        if (rows < 0)
            return false;
        const int needed = rows + ScalerTailBytes;
        // The buffer only grows, and a smaller picture reuses it; the size is zeroed before
        // allocating so that a failed allocation leaves no stale size beside a null buffer.
        if (!context.RGBBuf || context.RGBBufSize < needed) {
            context.RGBBuf.reset();
            context.RGBBufSize = 0;
            context.RGBBuf.reset(
                static_cast<uint8_t*>(ffapi::av_malloc(static_cast<size_t>(needed))));
            if (!context.RGBBuf)
                return false;
            context.RGBBufSize = needed;
        }
        ffapi::av_image_fill_arrays(context.RGBPicture.data, context.RGBPicture.linesize,
                                    context.RGBBuf.get(), context.RGBPixFmt, rowWidth, height, 1);
        // The cached-context call frees the old scaler whenever it does not return it.
        context.toRGB_convert_ctx.reset(ffapi::sws_getCachedContext(
            context.toRGB_convert_ctx.release(), width, height, static_cast<AVPixelFormat>(pixFmt),
            width, height, context.RGBPixFmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!context.toRGB_convert_ctx)
            return false;
        // The scaler keeps the width and height and changes only the pixel format, writing into
        // rows laid out at rowWidth.
        ffapi::sws_scale(context.toRGB_convert_ctx.get(), picture.data, picture.linesize, 0, height,
                         context.RGBPicture.data, context.RGBPicture.linesize);
        context.RGBPictureRef = context.RGBPicture;
    }

    // Each row copies at most the shorter of the two lines.
    const TAVPicture& source = context.RGBPictureRef;
    const int step = source.linesize[0];
    const size_t rowBytes = static_cast<size_t>(std::min(std::abs(step), bitmap.BytesPerLine()));
    // Rows are copied one by one because the source's line step and the bitmap's line length can
    // differ, as with the 336-byte scaled rows above.
    for (int row = 0; row < height; ++row)
        std::memcpy(bitmap.ScanLine(row), source.data[0] + static_cast<ptrdiff_t>(row) * step,
                    rowBytes);
    return true;
}
