/*
 * Keeps crop bands proportional when the decoded picture size changes. AdoptInputGeometry rescales
 * each band from the original bands and size, then records the cropped size and format the scaler
 * is built for. InputGeometryChanged compares later pictures against that record.
 */
#include "engine/vout/VideoOutputGeometry.h"

#include <cstdint>

namespace {

// ASize x ABand div AOriginal with the lowest bit cleared; ACurrent when the
// original size is not known.
int ScaledBand(int ASize, int ABand, int AOriginal, int ACurrent)
{
    if (AOriginal <= 0)
        return ACurrent;
    // The 64-bit product keeps ASize x ABand from overflowing int. Example: a band of 33 set for
    // 720 rows, now 1080 rows: 35640 / 720 = 49, cleared to 48.
    return static_cast<int>(int64_t{ASize} * ABand / AOriginal) & ~1;
}

}  // namespace

bool InputGeometryChanged(const TVideoOutputGeometry& AGeometry, int AWidth, int AHeight,
                          int APixFmt)
{
    const TCropBands& b = AGeometry.Bands;
    return AWidth - b.Left - b.Right != AGeometry.ResampleWidth ||
           AHeight - b.Top - b.Bottom != AGeometry.ResampleHeight ||
           APixFmt != AGeometry.ResamplePixFmt;
}

void AdoptInputGeometry(TVideoOutputGeometry& AGeometry, int AWidth, int AHeight, int APixFmt)
{
    TCropBands& b = AGeometry.Bands;
    const TCropBands& o = AGeometry.OriginalBands;
    b.Top = ScaledBand(AHeight, o.Top, AGeometry.OriginalHeight, b.Top);
    b.Bottom = ScaledBand(AHeight, o.Bottom, AGeometry.OriginalHeight, b.Bottom);
    b.Left = ScaledBand(AWidth, o.Left, AGeometry.OriginalWidth, b.Left);
    b.Right = ScaledBand(AWidth, o.Right, AGeometry.OriginalWidth, b.Right);
    AGeometry.ResampleWidth = AWidth - b.Left - b.Right;
    AGeometry.ResampleHeight = AHeight - b.Top - b.Bottom;
    AGeometry.ResamplePixFmt = APixFmt;
}
