// Codec names as the prober shows them, from the library or from the tag.

#include <gtest/gtest.h>

#include "engine/common/FFUtils.h"
#include "tests/engine/common/FFmpegTestSupport.h"

TEST(CodecDisplayName, LibraryNamesAndTags)
{
    ASSERT_TRUE(LoadTestLibraries(ConverterLibraries));
    // Known codecs show their library name and then the long name in brackets, or the name alone
    // when that is all there is. A tag with no codec shows its four characters and its hex value
    // when every byte is printable. Otherwise only the hex value is shown, and a small value is
    // padded to four digits.
    const struct {
        AVCodecID id;
        unsigned tag;
        bool encoder;
        const char* text;
    } cases[] = {
        {AV_CODEC_ID_MP2, 0, false, "mp2(MP2 (MPEG audio layer 2))"},
        {AV_CODEC_ID_H264, 0, true, "libx264(libx264 H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10)"},
        {AV_CODEC_ID_MPEG2TS, 0, false, "mpeg2ts"},
        {AV_CODEC_ID_NONE, MKTAG('X', 'V', 'i', 'D'), false, "XViD / 0x44695658"},
        {AV_CODEC_ID_NONE, MKTAG(' ', '~', 'a', 'b'), false, " ~ab / 0x62617E20"},
        {AV_CODEC_ID_NONE, MKTAG(1, 'B', 'C', 'D'), false, "0x44434201"},
        {AV_CODEC_ID_NONE, MKTAG('A', 'B', 'C', 127), false, "0x7f434241"},
        {AV_CODEC_ID_NONE, 0x12, false, "0x0012"},
    };
    for (const auto& c : cases) {
        // A fresh context for each case, so no id or tag carries over from the case before.
        TestCodecContextPtr context(ffapi::avcodec_alloc_context3(nullptr));
        context->codec_id = c.id;
        context->codec_tag = c.tag;
        EXPECT_EQ(CodecDisplayName(context.get(), c.encoder), c.text);
    }
}
