#pragma once
// Line deinterlacing of planar 8-bit YUV and gray pictures: the rows of the
// top field are kept, each row of the bottom field is rebuilt from its five
// vertical neighbours with the kernel (-1 4 2 4 -1) / 8.

#include <cstdint>

// Deinterlaces src into dst (separate buffers of the same format and size).
// Returns 0, or -1 for a format that is not planar 8-bit YUV or gray, a size
// of 0 or less, or a missing plane; dst is then left unchanged.
int DeinterlacePicture(uint8_t* const dstData[4], const int dstLinesize[4],
                       const uint8_t* const srcData[4], const int srcLinesize[4], int pixFmt,
                       int width, int height);
