/*
 * Stands decoded pictures upright by mirroring and quarter-turning their planes element by
 * element. PlanesTurn accepts a format only when every plane's components share one byte step that
 * has a TurnElements instance; TurnableFormat picks a fallback format for the rest.
 * TUprightPicture::Turn first converts an unturnable picture into FConverted through a cached
 * scaler. It then takes an output frame from a buffer pool sized for the turned geometry, turns
 * each plane into it, and copies the picture's properties while dropping the display matrix.
 * FTurned and FConverted are reused, so each result holds only until the next Turn.
 */
#include "engine/hooks/UprightPicture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "engine/hooks/DisplayTurn.h"
#include "engine/runtime/FFmpegApi.h"

namespace {

// Row alignment of the turned pictures, as encoders and the scaler like it.
constexpr int PictureAlign = 32;
// Elements per side of the blocks a quarter turn copies at a time, so that
// the rows written stay in the cache.
constexpr int Tile = 32;

// Bytes per element of plane p (all its components step alike), 0 when the
// plane does not turn element by element.
int PlaneStep(const AVPixFmtDescriptor* desc, int plane)
{
    // All components on the plane must step alike: NV12's chroma plane holds U and V, each
    // stepping 2, so it turns as 2-byte elements; mixed steps, or a plane with no components, give
    // 0.
    int step = 0;
    for (int c = 0; c < desc->nb_components; ++c) {
        const AVComponentDescriptor& comp = desc->comp[c];
        if (comp.plane != plane)
            continue;
        if (comp.step <= 0 || (step != 0 && comp.step != step))
            return 0;
        step = comp.step;
    }
    return step;
}

// Source element (x, y) of a w x h plane, mirrored first to (w-1-x, y) when
// asked, goes to (h-1-y, x) for one quarter turn, (w-1-x, h-1-y) for two and
// (y, w-1-x) for three.
template <size_t E>
void TurnElements(const uint8_t* src, ptrdiff_t srcStride, int w, int h, uint8_t* dst,
                  ptrdiff_t dstStride, TPictureTurn turn)
{
    // Where element (x, y) lands, and how far from there its right neighbour.
    const auto target = [&](int x, int y) {
        // x is flipped before the turn, so the mirror is taken about the source's vertical axis.
        if (turn.Mirror)
            x = w - 1 - x;
        // Worked case: w=4, h=2 and one quarter turn send (0,0) to row 0, column 1 and (3,1) to
        // row 3, column 0 of the 2-wide result.
        switch (turn.QuarterTurns) {
        case 1:
            return dst + x * dstStride + static_cast<ptrdiff_t>(h - 1 - y) * E;
        case 2:
            return dst + (h - 1 - y) * dstStride + static_cast<ptrdiff_t>(w - 1 - x) * E;
        case 3:
            return dst + (w - 1 - x) * dstStride + static_cast<ptrdiff_t>(y) * E;
        default:
            return dst + y * dstStride + static_cast<ptrdiff_t>(x) * E;
        }
    };
    // The destination step for x+1 in each turn: right one element for 0, down a row for 1, left
    // for 2, up a row for 3. Mirroring reverses it because x then runs backwards. QuarterTurns
    // indexes this table, so it must be 0 to 3.
    const ptrdiff_t steps[] = {static_cast<ptrdiff_t>(E), dstStride, -static_cast<ptrdiff_t>(E),
                               -dstStride};
    const ptrdiff_t next = turn.Mirror ? -steps[turn.QuarterTurns] : steps[turn.QuarterTurns];
    // Blocks keep the rows written in the cache when the sides swap.
    for (int ty = 0; ty < h; ty += Tile)
        for (int tx = 0; tx < w; tx += Tile) {
            // Tiles at the edges are clipped, so a side such as 1080 ends in a partial tile of 24
            // after 33 full ones.
            const int yEnd = std::min(ty + Tile, h);
            const int xEnd = std::min(tx + Tile, w);
            for (int y = ty; y < yEnd; ++y) {
                const uint8_t* s = src + y * srcStride + static_cast<ptrdiff_t>(tx) * E;
                // target places only the first element of each tile row; the rest follow by next.
                uint8_t* d = target(tx, y);
                for (int x = tx; x < xEnd; ++x, s += E, d += next)
                    std::memcpy(d, s, E);
            }
        }
}

using TTurnElementsFn = void (*)(const uint8_t*, ptrdiff_t, int, int, uint8_t*, ptrdiff_t,
                                 TPictureTurn);

// The turn of planes with elements of that many bytes (null: none).
constexpr TTurnElementsFn TurnByStep[] = {nullptr,         TurnElements<1>, TurnElements<2>,
                                          TurnElements<3>, TurnElements<4>, nullptr,
                                          TurnElements<6>, nullptr,         TurnElements<8>};

TTurnElementsFn TurnOfStep(int step)
{
    // Steps 0, 5, 7 and anything above 8 have no copy, so planes with those steps make a format
    // unturnable.
    return step > 0 && step < static_cast<int>(std::size(TurnByStep)) ? TurnByStep[step] : nullptr;
}

}  // namespace

bool PlanesTurn(int pixFmt)
{
    const AVPixFmtDescriptor* desc = ffapi::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixFmt));
    constexpr uint64_t NotByElement = AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL |
                                      AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER;
    // Bitstream, palette, hardware and Bayer formats hold no whole elements per pixel. Unequal
    // chroma shifts (4:2:2 has 1 and 0) would no longer match the format once a quarter turn swaps
    // the sides.
    if (!desc || (desc->flags & NotByElement) || desc->log2_chroma_w != desc->log2_chroma_h)
        return false;
    const int planes = ffapi::av_pix_fmt_count_planes(static_cast<AVPixelFormat>(pixFmt));
    if (planes <= 0)
        return false;
    // Every plane needs a copy function, or the whole format is converted first.
    for (int p = 0; p < planes; ++p)
        if (!TurnOfStep(PlaneStep(desc, p)))
            return false;
    return true;
}

int TurnableFormat(int pixFmt)
{
    if (PlanesTurn(pixFmt))
        return pixFmt;
    // The list ends with AV_PIX_FMT_NONE, as avcodec_find_best_pix_fmt_of_list requires.
    static constexpr AVPixelFormat Candidates[] = {
        AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUVA444P, AV_PIX_FMT_YUV444P16, AV_PIX_FMT_RGB24,
        AV_PIX_FMT_RGBA,    AV_PIX_FMT_GRAY8,    AV_PIX_FMT_NONE};
    const AVPixFmtDescriptor* desc = ffapi::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixFmt));
    // Losing alpha counts against a candidate only when the source has alpha.
    const int alpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) ? 1 : 0;
    int loss = 0;
    const AVPixelFormat best = ffapi::avcodec_find_best_pix_fmt_of_list(
        Candidates, static_cast<AVPixelFormat>(pixFmt), alpha, &loss);
    // Falls back to YUV444P when no candidate is chosen.
    return best == AV_PIX_FMT_NONE ? AV_PIX_FMT_YUV444P : best;
}

TPictureGeometry UprightGeometry(const TPictureGeometry& in, TPictureTurn turn)
{
    // Without a turn the geometry stays as it is, even for a format that would not turn.
    if (!turn.Any())
        return in;
    TPictureGeometry out = in;
    // For 1 or 3 quarter turns the sides swap, so 1920x1080 becomes 1080x1920.
    TurnSides(turn.QuarterTurns, out.Width, out.Height);
    out.SampleAspect = TurnedSampleAspect(in.SampleAspect, turn.QuarterTurns);
    // The format check ignores the turn, so a 4:2:2 picture is converted even for two quarter
    // turns.
    out.PixFmt = TurnableFormat(in.PixFmt);
    return out;
}

bool TurnPlanes(const AVFrame* src, AVFrame* dst, TPictureTurn turn)
{
    // The range is checked here because TurnElements indexes its step table by QuarterTurns.
    if (turn.QuarterTurns < 0 || turn.QuarterTurns > 3 || !turn.Any() ||
        src->format != dst->format || !PlanesTurn(src->format))
        return false;
    // dst must already have the turned size, since each plane is written with sizes taken from
    // src.
    const bool swap = SwapsSides(turn.QuarterTurns);
    if (dst->width != (swap ? src->height : src->width) ||
        dst->height != (swap ? src->width : src->height))
        return false;
    const auto format = static_cast<AVPixelFormat>(src->format);
    const AVPixFmtDescriptor* desc = ffapi::av_pix_fmt_desc_get(format);
    const int planes = ffapi::av_pix_fmt_count_planes(format);
    for (int p = 0; p < planes; ++p) {
        if (!src->data[p] || !dst->data[p])
            return false;
        // Planes 1 and 2 hold the chroma, subsampled alike both ways.
        const int shift = p == 1 || p == 2 ? desc->log2_chroma_w : 0;
        // Chroma sides round up: a 1921x1081 4:2:0 picture has 961x541 chroma planes. The copy
        // function is never null here, because PlanesTurn has checked every plane.
        TurnOfStep(PlaneStep(desc, p))(
            src->data[p], src->linesize[p], AV_CEIL_RSHIFT(src->width, shift),
            AV_CEIL_RSHIFT(src->height, shift), dst->data[p], dst->linesize[p], turn);
    }
    return true;
}

AVFrame* TUprightPicture::Turn(const AVFrame* picture, TPictureTurn turn)
{
    if (!turn.Any())
        return const_cast<AVFrame*>(picture);
    const AVFrame* src = Turnable(picture);
    if (!src)
        return nullptr;
    const TPictureGeometry upright =
        UprightGeometry({src->width, src->height, picture->sample_aspect_ratio, src->format}, turn);
    if (!NextPicture(upright.PixFmt, upright.Width, upright.Height))
        return nullptr;
    AVFrame* turned = FTurned.get();
    // Properties are copied after turning; av_frame_copy_props brings the display matrix and the
    // old aspect along, so both are fixed just below.
    if (!TurnPlanes(src, turned, turn) || ffapi::av_frame_copy_props(turned, picture) < 0)
        return nullptr;
    // The pictures stand upright now: nothing further is to turn them.
    ffapi::av_frame_remove_side_data(turned, AV_FRAME_DATA_DISPLAYMATRIX);
    turned->sample_aspect_ratio = upright.SampleAspect;
    return turned;
}

bool TUprightPicture::NextPicture(int pixFmt, int width, int height)
{
    // The pool is rebuilt only when format or size change, so a steady stream reuses the same
    // buffers.
    if (!FPool || FPoolFormat != pixFmt || FPoolWidth != width || FPoolHeight != height) {
        FPool.reset();
        const int size = ffapi::av_image_get_buffer_size(static_cast<AVPixelFormat>(pixFmt), width,
                                                         height, PictureAlign);
        if (size <= 0)
            return false;
        FPool.reset(ffapi::av_buffer_pool_init(static_cast<size_t>(size), nullptr));
        if (!FPool)
            return false;
        FPoolFormat = pixFmt;
        FPoolWidth = width;
        FPoolHeight = height;
    }
    if (!FTurned)
        FTurned.reset(ffapi::av_frame_alloc());
    if (!FTurned)
        return false;
    AVFrame* turned = FTurned.get();
    // The encoder may still hold the previous picture: it goes back to the
    // pool when the encoder lets go of it.
    ffapi::av_frame_unref(turned);
    // One pool buffer holds all planes, laid out by av_image_fill_arrays with the same
    // PictureAlign used to size the pool.
    turned->buf[0] = ffapi::av_buffer_pool_get(FPool.get());
    if (!turned->buf[0] || ffapi::av_image_fill_arrays(
                               turned->data, turned->linesize, turned->buf[0]->data,
                               static_cast<AVPixelFormat>(pixFmt), width, height, PictureAlign) < 0)
        return false;
    turned->format = pixFmt;
    turned->width = width;
    turned->height = height;
    return true;
}

const AVFrame* TUprightPicture::Turnable(const AVFrame* picture)
{
    if (PlanesTurn(picture->format))
        return picture;
    const int format = TurnableFormat(picture->format);
    // The scaler keeps the picture's size and changes only the format; the cached context is
    // reused while these stay.
    FConvert.reset(ffapi::sws_getCachedContext(
        FConvert.release(), picture->width, picture->height,
        static_cast<AVPixelFormat>(picture->format), picture->width, picture->height,
        static_cast<AVPixelFormat>(format), SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!FConvert)
        return nullptr;
    if (!FConverted)
        FConverted.reset(ffapi::av_frame_alloc());
    if (!FConverted)
        return nullptr;
    AVFrame* converted = FConverted.get();
    // The converted frame is given new buffers only when format or size change;
    // av_frame_get_buffer needs the frame unreferenced first.
    if (converted->format != format || converted->width != picture->width ||
        converted->height != picture->height || !converted->data[0]) {
        ffapi::av_frame_unref(converted);
        converted->format = format;
        converted->width = picture->width;
        converted->height = picture->height;
        if (ffapi::av_frame_get_buffer(converted, PictureAlign) < 0)
            return nullptr;
    }
    // Only a negative result from sws_scale counts as failure.
    if (ffapi::sws_scale(FConvert.get(), picture->data, picture->linesize, 0, picture->height,
                         converted->data, converted->linesize) < 0)
        return nullptr;
    return converted;
}
