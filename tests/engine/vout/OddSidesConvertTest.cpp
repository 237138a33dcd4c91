// Pictures of odd sides through the video entries whose encoders take only
// even sides: a 321x241 video and a single pixel convert at the nearest
// sides the encoder takes, in their own shape.

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using OddSidesConvert = TTestFolder;

}  // namespace

// A second of pictures at 25 a second; a single picture, whose rate ASF
// does not state.
TEST_F(OddSidesConvert, OddSidesBecomeOnesTheEncoderTakes)
{
    const std::string odd = ClipPath("odd_321x241.avi"), pixel = ClipPath("one_pixel.avi");
    const std::pair oddSize(320, 240), pixelSize(2, 2);
    ExpectEntryOutputs({{odd, 1102, 25, 1, 25, oddSize, 321.0 / 241},
                        {odd, 104, 25, 1, 25, oddSize, 321.0 / 241},
                        {odd, 110, 25, 1, 25, oddSize, 321.0 / 241},
                        {pixel, 1102, 1, 0, 25, pixelSize, 1},
                        {pixel, 110, 1, 0, 0, pixelSize, 1}},
                       InFolder(""));
}
