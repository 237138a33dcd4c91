// The text of the error box and of the skipped-files message: each file
// above its reason, the file's own path not repeated, a common kind of
// reason in Chinese before the engine's words, ten files at most.

#include "app/messages/FileListMessage.h"
#include "app/messages/ReasonText.h"

#include <gtest/gtest.h>

#include "engine/common/ErrorCodes.h"

// Each entry holds a file, a reason and, optionally, the reason's kind. With EACCES the Chinese
// sentence comes first, with the engine's words in full-width brackets. The second reason loses
// its leading "/in/b.avi: " because that path is the file's own. The third entry has no file, so
// only its reason appears. A blank line separates the entries.
TEST(FileListMessage, FilesAboveTheirReasonsTenAtMost)
{
    EXPECT_EQ(
        FileListMessage("以下文件转换失败：",
                        {{"/in/a.avi", "/out/a.mp3: Error number -13 occurred", AVERROR(EACCES)},
                         {"/in/b.avi", "/in/b.avi: Invalid data found when processing input",
                          AVERROR_INVALIDDATA},
                         {"", "late failure"}}),
        "以下文件转换失败：\n\n"
        "/in/a.avi\n没有读写该文件或文件夹的权限（/out/a.mp3: Error number -13 occurred）\n\n"
        "/in/b.avi\n文件不是能识别的音视频文件，或文件已损坏（Invalid data found when "
        "processing input）\n\n"
        "late failure");

    // With 100 files only 0 to 9 are listed. The tail counts the rest: 100 - 10 = 90.
    std::vector<TFileReason> many;
    for (int n = 0; n < 100; ++n)
        many.push_back({QStringLiteral("/in/%1.avi").arg(n), QStringLiteral("添加已中止")});
    const QString text = FileListMessage("以下文件没有添加：", many);
    EXPECT_TRUE(text.contains("/in/9.avi\n添加已中止"));
    EXPECT_FALSE(text.contains("/in/10.avi"));
    EXPECT_TRUE(text.endsWith("\n\n……还有90个文件")) << text.toStdString();
}

// Each case gives the reason, its kind and the sentence expected before it; a null sentence means
// ReasonText must return the reason unchanged. Kind 0 and AVERROR_EXIT get no sentence. The same
// words with kind 0 stay as they are, while "Error number -28" with ENOSPC still gets the disk
// sentence.
TEST(FileListMessage, CommonKindsComeInChineseBeforeTheEnginesWords)
{
    const struct {
        const char* Reason;
        int Kind;
        const char* Sentence;  // none: shown as it is
    } cases[] = {
        {"/in/a.avi: Invalid data found when processing input", AVERROR_INVALIDDATA,
         "文件不是能识别的音视频文件"},
        {"/in/a.avi: could not find codec parameters", AVERROR_NO_STREAM_PARAMETERS,
         "无法读出文件中音视频流的参数"},
        {"Output file #0 does not contain any stream", AVERROR_NO_OUTPUT_STREAM,
         "输入文件中没有所选格式能输出的音频或视频"},
        {"Error while opening encoder for output stream #0.0 (libx264) - maybe incorrect "
         "parameters such as bit_rate, rate, width or height",
         AVERROR_ENCODER_NOT_OPENED, "无法用所选的格式和参数打开编码器"},
        {"/out/a.mp3: No space left on device", AVERROR(ENOSPC), "磁盘空间不足"},
        {"/out/a.mp3: Permission denied", AVERROR(EACCES), "没有读写该文件或文件夹的权限"},
        {"/in/long name.avi: File name too long", AVERROR(ENAMETOOLONG), "文件名或路径过长"},
        {"/out: the output file is also an input file", AVERROR_OUTPUT_IS_INPUT,
         "输出文件就是输入文件本身"},
        {"/in/a.avi: End of file", AVERROR_EOF, "文件意外结束"},
        {"No frame could be decoded from input stream #0.0 (Audio, flac): none of its packets "
         "could be read",
         AVERROR_NO_DECODED_FRAME, "文件中所需的音频或视频无法解码"},
        {"Output file #0 would hold no picture and no sound", AVERROR_NOTHING_TO_CONVERT,
         "没有可转换的内容"},
        {"Cannot get resampling context", AVERROR_PICTURE_NOT_SCALED,
         "无法把画面转换成所选的尺寸和格式"},
        {"/in/a.mid: The file is MIDI (notes, not sound), which the library cannot read",
         AVERROR_MIDI_FILE, "MIDI文件"},
        {"/in/a.webm: The stream is encrypted, and the file holds no key to decrypt it",
         AVERROR_ENCRYPTED_STREAM, "文件中的音频或视频已加密"},
        {"不是普通文件", 0, nullptr},
        {"Cannot join more than one output file.", 0, nullptr},
        // The kind decides, not the words.
        {"/out/a.mp3: Error number -28 occurred", AVERROR(ENOSPC), "磁盘空间不足"},
        {"/out/a.mp3: No space left on device", 0, nullptr},
        {"/in/a.avi: Immediate exit requested", AVERROR_EXIT, nullptr},
    };
    for (const auto& c : cases) {
        const QString reason = QString::fromUtf8(c.Reason);
        const QString shown = ReasonText(reason, c.Kind);
        // With no sentence the reason must come back exactly as given.
        if (!c.Sentence) {
            EXPECT_EQ(shown, reason);
            continue;
        }
        // ReasonText is given no file, so it keeps the whole reason, path included, inside the
        // brackets. This differs from FileListMessage, which drops the file's own path.
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.Sentence))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("（") + reason + QStringLiteral("）")))
            << shown.toStdString();
    }
}
