// Pictures that change their pixel format or their aspect mid-stream, as a
// new size already is followed: every entry writes every picture at one size
// and one aspect, the sound beside them whole.

#include "tests/engine/convert/EntryConversion.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

using PictureShapeChange = TTestFolder;

// MPEG-4 in AVI at the input's size, H.264 in MP4 at 640x480, Matroska.
constexpr int KeepsSize = 100, SetsSize = 403, Matroska = 105;

}  // namespace

TEST_F(PictureShapeChange, EveryPictureIsWrittenAtTheOutputsShape)
{
    std::vector<TEntryCase> cases;
    // 4:2:0 pictures that turn 4:2:2, square pixels that turn 4:3 (2 s).
    for (const char* clip : {"pixel_format_change.ts", "aspect_change.ts"}) {
        cases.push_back({ClipPath(clip), KeepsSize, 50, 1, 25, std::pair(320, 240), 4.0 / 3, 2});
        cases.push_back({ClipPath(clip), SetsSize, 50, 1, 25, std::pair(640, 480), 4.0 / 3, 2});
        cases.push_back({ClipPath(clip), Matroska, 50, 1, 0, std::pair(320, 240), 4.0 / 3, 2});
    }
    ExpectEntryOutputs(cases, folder);
}
