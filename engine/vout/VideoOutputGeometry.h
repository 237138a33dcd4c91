#pragma once
// The input geometry a video output's scaler was built for, and how its crop
// bands follow when the decoded pictures change size.

struct TCropBands {
    int Top = 0;
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
};

struct TVideoOutputGeometry {
    TCropBands Bands;          // cut from each decoded picture now
    TCropBands OriginalBands;  // as asked for the input's first size
    int OriginalWidth = 0;     // the input's first size (0: not known)
    int OriginalHeight = 0;
    int ResampleWidth = 0;  // the cropped size and format the scaler takes
    int ResampleHeight = 0;
    int ResamplePixFmt = -1;
};

// A decoded picture of AWidth x AHeight in APixFmt differs from what the
// scaler takes.
bool InputGeometryChanged(const TVideoOutputGeometry& AGeometry, int AWidth, int AHeight,
                          int APixFmt);

// Takes a new input size: the bands in proportion to the original ones, each
// even, and the scaler's size and format from them. A dimension whose original
// size is not known keeps its bands.
void AdoptInputGeometry(TVideoOutputGeometry& AGeometry, int AWidth, int AHeight, int APixFmt);
