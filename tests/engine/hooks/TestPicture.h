#pragma once
// Small pictures for the hook tests, and a test with the converter's
// libraries loaded and every log line collected.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/common/FFUtils.h"
#include "tests/engine/runtime/LogCollector.h"
#include "tests/engine/support/EngineTestEnvironment.h"

// A picture in memory of its own; planes are tightly packed.
class TTestPicture {
public:
    TTestPicture(AVPixelFormat format, int width, int height)
        : Format(format), Width(width), Height(height)
    {
        FBytes.resize(ffapi::av_image_get_buffer_size(format, width, height, 1));
        ffapi::av_image_fill_arrays(Picture.data, Picture.linesize, FBytes.data(), format, width,
                                    height, 1);
    }
    // Every luma (or packed) row at one value, chroma at 128.
    TTestPicture& Fill(uint8_t luma)
    {
        std::memset(FBytes.data(), 128, FBytes.size());
        for (int y = 0; y < Rows(0); ++y)
            std::memset(Row(0, y), luma, Picture.linesize[0]);
        return *this;
    }
    int Rows(int plane) const
    {
        return plane == 0 || Format == AV_PIX_FMT_GRAY8 ? Height : (Height + 1) / 2;
    }
    uint8_t* Row(int plane, int y) { return Picture.data[plane] + y * Picture.linesize[plane]; }
    const std::vector<uint8_t>& Bytes() const { return FBytes; }

    AVPixelFormat Format;
    int Width;
    int Height;
    TAVPicture Picture;

private:
    std::vector<uint8_t> FBytes;
};

// The first luma sample of each row of a picture.
inline std::vector<int> LumaColumn(const TAVPicture& picture, int height)
{
    std::vector<int> column;
    for (int y = 0; y < height; ++y)
        column.push_back(picture.data[0][y * picture.linesize[0]]);
    return column;
}

// A logger that collects every line, and the libraries, loaded before the
// members of a derived fixture are made so that they may use them.
class TConverterLibraries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FLoaded); }
    TLogCollector log;

private:
    ::testing::AssertionResult FLoaded = LoadTestLibraries(ConverterLibraries);
};
