#include "app/messages/ReasonText.h"

#include <array>

namespace {

struct TKnownReason {
    const char* English;  // found anywhere in the reason, case and all
    const char* Chinese;
};

// The first text found decides; the more particular texts stand first.
constexpr std::array KnownReasons{
    TKnownReason{"the output file is also an input file", "输出文件就是输入文件本身"},
    TKnownReason{"could not find codec parameters",
                 "无法读出文件中音视频流的参数，文件可能已损坏或不完整"},
    TKnownReason{"does not contain any stream", "输入文件中没有所选格式能输出的音频或视频"},
    TKnownReason{"Error while opening encoder",
                 "无法用所选的格式和参数打开编码器，请换一种格式或参数"},
    TKnownReason{"Error while opening codec for output",
                 "无法用所选的格式和参数打开编码器，请换一种格式或参数"},
    TKnownReason{"Error while opening decoder", "无法打开文件中音视频流的解码器"},
    TKnownReason{"Unsupported codec", "不支持文件中的编码格式"},
    TKnownReason{"Invalid data found when processing input",
                 "文件不是能识别的音视频文件，或文件已损坏"},
    TKnownReason{"Unknown format", "无法识别文件的格式"},
    TKnownReason{"End of file", "文件意外结束，可能不完整"},
    TKnownReason{"No space left on device", "磁盘空间不足"},
    TKnownReason{"Error number -28 occurred", "磁盘空间不足"},
    TKnownReason{"Disk quota exceeded", "超出了磁盘配额"},
    TKnownReason{"File too large", "文件超过了磁盘允许的大小"},
    TKnownReason{"Read-only file system", "磁盘是只读的，无法写入"},
    TKnownReason{"Error number -30 occurred", "磁盘是只读的，无法写入"},
    TKnownReason{"Permission denied", "没有读写该文件或文件夹的权限"},
    TKnownReason{"Error number -13 occurred", "没有读写该文件或文件夹的权限"},
    TKnownReason{"No such file or directory", "文件或文件夹不存在"},
    TKnownReason{"Not a directory", "路径中有一处不是文件夹"},
    TKnownReason{"Error number -20 occurred", "路径中有一处不是文件夹"},
    TKnownReason{"Not a regular file", "不是普通文件（例如管道、设备或文件夹）"},
    TKnownReason{"I/O error", "读写磁盘时出错"},
    TKnownReason{"Input/output error", "读写磁盘时出错"},
    TKnownReason{"Not enough memory", "内存不足"},
    TKnownReason{"The picture is larger than", "画面尺寸过大，无法处理"},
    TKnownReason{"reads other files by name", "该格式会按名称读取其他文件，不支持这种文件"},
};

}  // namespace

QString ReasonText(const QString& reason)
{
    for (const TKnownReason& known : KnownReasons)
        if (reason.contains(QLatin1String(known.English)))
            return QStringLiteral("%1（%2）").arg(QString::fromUtf8(known.Chinese), reason);
    return reason;
}
