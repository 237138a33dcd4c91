/*
 * Holds the file list's column table and copies settings between a whole text row and its
 * TRowSettings slice.
 */
#include "app/rows/RowLayout.h"

namespace {

// Entry k + 1 heads sub-item k. Width 0 hides the data-only columns: sub-item 4 and sub-items 7 to
// 23.
constexpr std::array<TFileListColumn, ColumnCount> ColumnLayout = {{
    {"输入文件", 80},  {"视频时间", 70},  {"文件大小", 70},  {"输出文件", 80},  {"转换进度", 70},
    {"", 0},           {"当前时间", 80},  {"转换大小", 80},  {"视频序号", 0},   {"视频类别", 0},
    {"视频选项", 0},   {"视频编码", 0},   {"音频编码", 0},   {"声音频道", 0},   {"VideoTag", 0},
    {"FileExt", 0},    {"视频分辨率", 0}, {"视频比特率", 0}, {"视频帧率", 0},   {"音频比特率", 0},
    {"音频采样率", 0}, {"视频缩放", 0},   {"视频能否", 0},   {"TargetType", 0}, {"NormType", 0},
}};

}  // namespace

std::span<const TFileListColumn, ColumnCount> FileListColumns()
{
    return ColumnLayout;
}

TRowSettings TFileRow::Settings() const
{
    TRowSettings settings;
    // Only sub-items from TRowSettings::First on are copied. Both sides are indexed by sub-item
    // number, so no offset math happens here.
    for (int item = TRowSettings::First; item < SubItemCount; ++item)
        settings[TSubItem(item)] = SubItems[item];
    return settings;
}

void TFileRow::SetSettings(const TRowSettings& settings)
{
    for (int item = TRowSettings::First; item < SubItemCount; ++item)
        SubItems[item] = settings[TSubItem(item)];
}
