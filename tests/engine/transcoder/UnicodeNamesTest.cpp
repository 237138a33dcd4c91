// Names the locale's character set cannot hold are read and written through
// the engine's own I/O, which the transcoder releases with the file.

#include <clocale>

#include "engine/common/UnicodeProtocol.h"
#include "tests/engine/support/NewFileForm.h"
#include "tests/engine/transcoder/FilesTestSupport.h"

namespace {

// Switches the character set to Latin-1 for one test.
class TLatin1Locale {
public:
    TLatin1Locale() : FSaved(std::setlocale(LC_CTYPE, nullptr))
    {
        Active = std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1") != nullptr;
    }
    ~TLatin1Locale() { std::setlocale(LC_CTYPE, FSaved.c_str()); }
    bool Active = false;

private:
    std::string FSaved;
};

using UnicodeNames = TFilesTest;

TEST_F(UnicodeNames, ChineseNamesOpenAndAreReleasedUnderALatin1Locale)
{
    TLatin1Locale locale;
    ASSERT_TRUE(locale.Active) << "de_DE.ISO-8859-1 is installed by scripts/install-deps.sh";
    const std::string output = InFolder("输出 file:2.avi");
    for (const bool hidden : NewFileForms) {
        SCOPED_TRACE(NewFileFormName(hidden));
        const TNewFileForm form(hidden);
        TFilesTranscoder ffmpeg;
        ASSERT_TRUE(ffmpeg.OpenInputFile(ClipPath("中文 名字:1.avi"))) << ffmpeg.LastErrMsg();
        EXPECT_TRUE(ffmpeg.Input(0)->flags & AVFMT_FLAG_CUSTOM_IO);
        EXPECT_EQ(ffmpeg.InputStreams(0).Items.size(), 2u);
        ASSERT_EQ(ffmpeg.OpenOutputFile(output, false), 1) << ffmpeg.LastErrMsg();
        EXPECT_STREQ(ffmpeg.Output(0)->oformat->name, "avi");
        ASSERT_EQ(ffmpeg.OpenOutputIO(0), 0) << ffmpeg.LastErrMsg();
        // written as a new file beside it until the job ends, which the
        // context's name opens
        EXPECT_TRUE(std::filesystem::exists(FromAVFileName(ffmpeg.Output(0)->url)));
        if (hidden) {
            EXPECT_NE(FromAVFileName(ffmpeg.Output(0)->url).find("输出 file:2.avi"),
                      std::string::npos);
        }
        ffmpeg.Cleanup();
        // nothing was written, so the clean-up removed it
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(output).parent_path()));
    }
}

}  // namespace
