/*
 * Blends paletted bitmap subtitles into a Y, U, V 4:2:0 picture and can undo the blend afterwards.
 * Each rectangle's palette is first turned from ARGB into alpha and studio-range YUV in place. The
 * blend then reads that palette directly: luma per pixel, chroma once per 2 x 2 block.
 * TSubtitleBurn saves all three planes before blending and copies them back on Undo, so the same
 * picture can be drawn again without being blended twice.
 */
#include "player/subtitle/SubtitleBlend.h"

#include <algorithm>
#include <cstring>

namespace {

// The colour of one palette entry, already converted.
struct TYUVA {
    uint32_t a, y, u, v;
};

inline TYUVA Unpack(uint32_t AEntry)
{
    // Alpha stays in the top byte, with Y, U and V below it in the order PaletteEntryToYUV packs
    // them.
    return {AEntry >> 24, (AEntry >> 16) & 0xFF, (AEntry >> 8) & 0xFF, AEntry & 0xFF};
}

// Luma planes are W x H; each chroma sample covers a 2 x 2 block.
inline int ChromaSize(int ALumaSize)
{
    // Rounds up, so an odd size keeps its last half block: 5 luma rows give 3 chroma rows.
    return (ALumaSize + 1) / 2;
}

}  // namespace

uint32_t PaletteEntryToYUV(uint32_t AARGB)
{
    const int32_t r = (AARGB >> 16) & 0xFF;
    const int32_t g = (AARGB >> 8) & 0xFF;
    const int32_t b = AARGB & 0xFF;
    // BT.601 studio range, weights scaled by 1024; >> on a negative value
    // floors (arithmetic shift).
    const uint32_t y = static_cast<uint32_t>((263 * r + 517 * g + 101 * b + 16896) >> 10);
    // A grey has weights that sum to zero, so U and V come out at 128.
    const uint32_t u = static_cast<uint32_t>(((-152 * r - 298 * g + 450 * b + 511) >> 10) + 128);
    const uint32_t v = static_cast<uint32_t>(((450 * r - 377 * g - 74 * b + 511) >> 10) + 128);
    return (AARGB & 0xFF000000u) | (y << 16) | (u << 8) | v;
}

void ConvertPaletteToYUV(AVSubtitleRect& ARect)
{
    auto* palette = reinterpret_cast<uint32_t*>(ARect.data[1]);
    if (!palette)
        return;
    for (int i = 0; i < ARect.nb_colors; ++i)
        palette[i] = PaletteEntryToYUV(palette[i]);
}

void BlendSubtitleRect(const TAVPicture& APicture, const AVSubtitleRect& ARect, int AWidth,
                       int AHeight)
{
    if (AWidth <= 0 || AHeight <= 0 || !ARect.data[0] || !ARect.data[1])
        return;
    const int dstw = std::clamp(ARect.w, 0, AWidth);
    const int dsth = std::clamp(ARect.h, 0, AHeight);
    if (dstw == 0 || dsth == 0)
        return;
    // The rectangle is moved back inside rather than clipped: with AWidth 100, w 30 and x 90, dstx
    // becomes 70.
    const int dstx = ARect.x < 0 ? 0 : std::min(ARect.x, AWidth - dstw);
    const int dsty = ARect.y < 0 ? 0 : std::min(ARect.y, AHeight - dsth);
    const uint8_t* index = ARect.data[0];
    const int indexLine = ARect.linesize[0];
    const auto* palette = reinterpret_cast<const uint32_t*>(ARect.data[1]);
    auto colourAt = [&](int AColumn, int ARow) {
        return Unpack(palette[index[ARow * indexLine + AColumn]]);
    };

    for (int j = 0; j < dsth; ++j) {
        uint8_t* luma = APicture.data[0] + (dsty + j) * APicture.linesize[0] + dstx;
        for (int i = 0; i < dstw; ++i) {
            const TYUVA c = colourAt(i, j);
            // Alpha 255 takes the subtitle's Y, and alpha 0 leaves the luma as it was.
            luma[i] = static_cast<uint8_t>(((255 - c.a) * luma[i] + c.a * c.y) / 255);
        }
    }

    // Each chroma sample once, from the rectangle's pixels in its 2 x 2 block;
    // a block covered only in part gets that part of the opacity.
    for (int cy = dsty / 2; cy <= (dsty + dsth - 1) / 2; ++cy) {
        uint8_t* uRow = APicture.data[1] + cy * APicture.linesize[1];
        uint8_t* vRow = APicture.data[2] + cy * APicture.linesize[2];
        // These are the rectangle rows inside chroma row cy. With dsty 3 and dsth 4, row cy 1
        // covers only rectangle row 0 and row cy 3 covers only row 3.
        const int rowFirst = std::max(2 * cy, dsty) - dsty;
        const int rowLast = std::min(2 * cy + 1, dsty + dsth - 1) - dsty;
        for (int cx = dstx / 2; cx <= (dstx + dstw - 1) / 2; ++cx) {
            const int colFirst = std::max(2 * cx, dstx) - dstx;
            const int colLast = std::min(2 * cx + 1, dstx + dstw - 1) - dstx;
            uint32_t n = 0, alpha = 0, su = 0, sv = 0;
            for (int j = rowFirst; j <= rowLast; ++j)
                for (int i = colFirst; i <= colLast; ++i) {
                    const TYUVA c = colourAt(i, j);
                    ++n;
                    alpha += c.a;
                    su += c.u;
                    sv += c.v;
                }
            // The summed alpha is always divided by 4, so a partial block is weaker: two opaque
            // pixels give k = 510 >> 2 = 127.
            const uint32_t k = alpha >> 2;
            // n is at least 1 here, and su / n is the average U of the covered pixels.
            uRow[cx] = static_cast<uint8_t>(((255 - k) * n * uRow[cx] + k * su) / (255 * n));
            vRow[cx] = static_cast<uint8_t>(((255 - k) * n * vRow[cx] + k * sv) / (255 * n));
        }
    }
}

void TSubtitleBurn::Apply(const TAVPicture& APicture, int AWidth, int AHeight,
                          const AVSubtitle& ASubtitle)
{
    // Any earlier blend is restored first, so the saved copy always holds an unblended picture.
    Undo();
    if (AWidth <= 0 || AHeight <= 0)
        return;
    FPicture = APicture;
    FWidth = AWidth;
    FHeight = AHeight;
    // The planes are saved before any rectangle touches them.
    CopyPlanes(true);
    for (unsigned i = 0; i < ASubtitle.num_rects; ++i)
        BlendSubtitleRect(APicture, *ASubtitle.rects[i], AWidth, AHeight);
}

void TSubtitleBurn::Undo()
{
    if (!FPicture.data[0])
        return;
    CopyPlanes(false);
    // Clearing the picture makes a second Undo do nothing.
    FPicture = TAVPicture{};
}

void TSubtitleBurn::CopyPlanes(bool ASave)
{
    const int widths[3] = {FWidth, ChromaSize(FWidth), ChromaSize(FWidth)};
    const int heights[3] = {FHeight, ChromaSize(FHeight), ChromaSize(FHeight)};
    // The buffer is only sized on save; a restore reuses the same FWidth and FHeight, so the sizes
    // match.
    if (ASave)
        FSaved.resize(static_cast<size_t>(FWidth) * FHeight +
                      2 * static_cast<size_t>(widths[1]) * heights[1]);
    uint8_t* saved = FSaved.data();
    for (int plane = 0; plane < 3; ++plane)
        for (int row = 0; row < heights[plane]; ++row) {
            uint8_t* line = FPicture.data[plane] + row * FPicture.linesize[plane];
            if (ASave)
                std::memcpy(saved, line, widths[plane]);
            else
                std::memcpy(line, saved, widths[plane]);
            // Save and restore walk the planes in the same order, Y then U then V, row by row.
            saved += widths[plane];
        }
}
