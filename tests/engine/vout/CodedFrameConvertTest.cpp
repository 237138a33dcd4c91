// Conversions keep, per output stream, what is known of the last picture
// coded or copied: the record the progress report reads.

#include "engine/transcoder/TranscodeTables.h"
#include "tests/engine/convert/TranscodeTestSupport.h"

namespace {

// Runs the job's stages itself to read the output streams' records before
// the tables go.
class TRecordingTranscoder : public TTestTranscoder {
public:
    std::vector<TCodedFrameInfo> Convert()
    {
        std::vector<TCodedFrameInfo> records;
        TTranscodeTables T;
        TranscodeSetup(T);
        TranscodeLoop(T);
        TranscodeEnd(T);
        for (const auto& ost : T.ost)
            records.push_back(ost->coded);
        return records;
    }
};

using CodedFrameConvert = TTranscodeTest;

struct TCase {
    const char* Name;
    const char* Clip;
    bool Copy;
    const char* Gop;  // encoder's key frame interval
    bool LastIsKey;
    int PictType;
    bool Quality;  // the encoder tells its quantiser
};

// The 50 pictures of the clip end on a key frame only when every picture is
// one; a copy knows the key flag and nothing more.
TEST_F(CodedFrameConvert, LastPictureOfEachStream)
{
    const TCase cases[] = {
        {"every picture key", "mpeg4_mp2.avi", false, "1", true, AV_PICTURE_TYPE_I, true},
        {"one key picture", "mpeg4_mp2.avi", false, "250", false, AV_PICTURE_TYPE_P, true},
        {"copy of intra pictures", "rawvideo.avi", true, nullptr, true, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordingTranscoder ffmpeg;
        ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath(c.Clip))) << ffmpeg.LastErrMsg();
        ffmpeg.State().Faudio_disable = true;
        if (c.Copy)
            ffmpeg.State().Fvideo_stream_copy = 1;
        else {
            ffmpeg.SetVideoCodec("mpeg4");
            ASSERT_TRUE(ffmpeg.SetAVOption("g", c.Gop));
        }
        ASSERT_GT(ffmpeg.OpenOutputFile(InFolder("out.avi"), false), 0) << ffmpeg.LastErrMsg();
        const std::vector<TCodedFrameInfo> records = ffmpeg.Convert();
        ASSERT_EQ(records.size(), 1u);
        const TCodedFrameInfo& info = records[0];
        EXPECT_EQ(info.KeyFrame, c.LastIsKey);
        EXPECT_EQ(info.PictType, c.PictType);
        EXPECT_EQ(info.Quality > 0, c.Quality);
        if (!c.Copy) {
            EXPECT_EQ(info.Pts, 49);  // the last picture, in frames of the encoder's time base
        }
    }
}

}  // namespace
