/*
 * Turns a failure code into a fixed Chinese sentence followed by the engine's own reason, found by
 * a linear search of a table of codes; a code not in the table, or 0, leaves the reason as it is.
 */
#include "app/messages/ReasonText.h"

#include <array>
#include <cerrno>

#include "engine/component/ConvertRecords.h"

namespace {

struct TKindSentence {
    int Kind;
    // Read with QString::fromUtf8, so these bytes must be UTF-8 in the compiled program.
    const char* Chinese;
};

// Sentences used by more than one code are named once, so those codes always show the same words.
constexpr const char* EncoderSentence = "无法用所选的格式和参数打开编码器，请换一种格式或参数";
constexpr const char* UnreadableSentence = "文件不是能识别的音视频文件，或文件已损坏";
constexpr const char* UnknownFormatSentence = "无法识别文件的格式";
constexpr const char* ReadOnlySentence = "磁盘是只读的，无法写入";
constexpr const char* PermissionSentence = "没有读写该文件或文件夹的权限";

// Codes that share a text (AVErrorMessage) share its sentence.
constexpr std::array KindSentences{
    TKindSentence{AVERROR_OUTPUT_IS_INPUT, "输出文件就是输入文件本身"},
    TKindSentence{AVERROR_NO_STREAM_PARAMETERS,
                  "无法读出文件中音视频流的参数，文件可能已损坏或不完整"},
    TKindSentence{AVERROR_NO_OUTPUT_STREAM, "输入文件中没有所选格式能输出的音频或视频"},
    TKindSentence{AVERROR_ENCODER_NOT_OPENED, EncoderSentence},
    TKindSentence{AVERROR_ENCODER_NOT_FOUND, EncoderSentence},
    TKindSentence{AVERROR_DECODER_NOT_OPENED, "无法打开文件中音视频流的解码器"},
    TKindSentence{AVERROR_DECODER_NOT_FOUND, "不支持文件中的编码格式"},
    TKindSentence{AVERROR_NO_DECODED_FRAME, "文件中所需的音频或视频无法解码，没有可转换的内容"},
    TKindSentence{AVERROR_NOTHING_TO_CONVERT, "没有可转换的内容"},
    TKindSentence{AVERROR_PICTURE_NOT_SCALED, "无法把画面转换成所选的尺寸和格式"},
    TKindSentence{AVERROR_SOUND_NOT_CONVERTED, "无法把文件中的声音转换成所选的采样率、声道和格式"},
    TKindSentence{AVERROR_INVALIDDATA, UnreadableSentence},
    TKindSentence{AVERROR(EINVAL), UnreadableSentence},
    TKindSentence{AVERROR_DEMUXER_NOT_FOUND, UnknownFormatSentence},
    TKindSentence{AVERROR(EILSEQ), UnknownFormatSentence},
    TKindSentence{AVERROR_MIDI_FILE, "MIDI文件只记录乐谱，不含可以转换的声音，本程序不支持"},
    TKindSentence{AVERROR_EOF, "文件意外结束，可能不完整"},
    TKindSentence{AVERROR(ENOSPC), "磁盘空间不足"},
    TKindSentence{AVERROR(EDQUOT), "超出了磁盘配额"},
    TKindSentence{AVERROR(ENAMETOOLONG), "文件名或路径过长"},
    TKindSentence{AVERROR(EFBIG), "文件超过了磁盘允许的大小"},
    TKindSentence{AVERROR(EROFS), ReadOnlySentence},
    TKindSentence{AVERROR(EACCES), PermissionSentence},
    TKindSentence{AVERROR(EPERM), PermissionSentence},
    TKindSentence{AVERROR(ENOENT), "文件或文件夹不存在"},
    TKindSentence{AVERROR(ENOTDIR), "路径中有一处不是文件夹"},
    TKindSentence{AVERROR_NOT_REGULAR_FILE, "不是普通文件（例如管道、设备或文件夹）"},
    TKindSentence{AVERROR(EIO), "读写磁盘时出错"},
    TKindSentence{AVERROR(ENOMEM), "内存不足"},
    TKindSentence{AVERROR_PICTURE_TOO_LARGE, "画面尺寸过大，无法处理"},
    TKindSentence{AVERROR_READS_OTHER_FILES, "该格式会按名称读取其他文件，不支持这种文件"},
    TKindSentence{AVERROR_ENCRYPTED_STREAM, "文件中的音频或视频已加密，文件里没有解密所需的密钥"},
};

}  // namespace

QString ReasonText(const QString& reason, int kind)
{
    // The first row with the code wins, and the kind != 0 test keeps a code of 0 from matching any
    // row. For a kind of AVERROR(ENOSPC) and reason "x", the result is the disk-space sentence,
    // then "x" inside full-width parentheses.
    for (const TKindSentence& known : KindSentences)
        if (kind != 0 && known.Kind == kind)
            return QStringLiteral("%1（%2）").arg(QString::fromUtf8(known.Chinese), reason);
    // No sentence is added here, so the caller still shows the engine's reason.
    return reason;
}
