// A real FLAC file's front cover of 371x320, converted through the video
// entries whose encoders take only even sides (H.264, Xvid, WMV, MOV): the
// cover becomes 370x320 pictures shown in its own shape, and never fails the
// conversion.

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"
#include "tests/fixtures/RealMedia.h"

namespace {

using RealFilesOddSides = TTestFolder;

}  // namespace

// 2.74 s of sound, the cover repeated 25 times a second.
TEST_F(RealFilesOddSides, AnOddSizedCoverConvertsInItsShape)
{
    std::vector<TEntryCase> cases;
    for (const int key : {1102, 104, 110, 103})
        cases.push_back({RealMediaPath("flac/bear_with_picture.flac"), key, 69, 3, 25,
                         std::pair(370, 320), 371.0 / 320});
    ExpectEntryOutputs(cases, InFolder(""));
}
