// The columns of the file list and the row's settings block.

#include "app/rows/RowLayout.h"

#include <gtest/gtest.h>

#include <string>

// The table lists the seven shown columns by index; column 5 is left out because it has an empty
// header and is hidden, as the next test checks.
TEST(RowLayout, ShownColumnsHaveTheirHeadersAndWidths)
{
    struct Shown {
        int Column;
        std::string_view Header;
        int Width;
    };
    const Shown shown[] = {
        {0, "输入文件", 80}, {1, "视频时间", 70}, {2, "文件大小", 70}, {3, "输出文件", 80},
        {4, "转换进度", 70}, {6, "当前时间", 80}, {7, "转换大小", 80},
    };
    const auto columns = FileListColumns();
    int shownCount = 0;
    for (const TFileListColumn& column : columns)
        shownCount += column.Shown() ? 1 : 0;
    // Exactly seven columns report Shown(), the same count as the table, so no column outside the
    // table can be visible.
    EXPECT_EQ(shownCount, 7);
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.Column);
        EXPECT_EQ(columns[s.Column].Header, s.Header);
        EXPECT_EQ(columns[s.Column].Width, s.Width);
    }
}

TEST(RowLayout, HiddenColumnsCarryTheSettingsHeaders)
{
    const auto columns = FileListColumns();
    EXPECT_EQ(columns[5].Header, "");
    EXPECT_FALSE(columns[5].Shown());
    const std::string_view hidden[] = {
        "视频序号",   "视频类别", "视频选项",   "视频编码",   "音频编码", "声音频道",
        "VideoTag",   "FileExt",  "视频分辨率", "视频比特率", "视频帧率", "音频比特率",
        "音频采样率", "视频缩放", "视频能否",   "TargetType", "NormType",
    };
    for (int i = 0; i < int(std::size(hidden)); ++i) {
        // The seventeen settings headers fill columns 8 through 24; each has width 0, which keeps
        // it out of view.
        const TFileListColumn& column = columns[8 + i];
        SCOPED_TRACE(8 + i);
        EXPECT_EQ(column.Header, hidden[i]);
        EXPECT_EQ(column.Width, 0);
    }
    // Column k + 1 shows sub-item k.
    EXPECT_EQ(columns[siVideoCodec + 1].Header, "视频编码");
    EXPECT_EQ(columns[siNormType + 1].Header, "NormType");
}

TEST(RowLayout, SettingsAreSubItemsTenToTwentyThree)
{
    TFileRow row;
    for (int i = 0; i < SubItemCount; ++i)
        row.SubItems[i] = std::to_string(i);
    // Settings() picks sub-items by index, so siVideoCodec reading "10" means it maps to
    // SubItems[10], and siNormType reading "23" means it maps to SubItems[23].
    TRowSettings settings = row.Settings();
    EXPECT_EQ(settings[siVideoCodec], "10");
    EXPECT_EQ(settings[siNormType], "23");

    // SetSettings writes back through the same mapping: siFrameSize lands in SubItems[15].
    settings[siFrameSize] = "320*240";
    row.SetSettings(settings);
    EXPECT_EQ(row.SubItems[15], "320*240");
    EXPECT_EQ(row.SubItems[9], "9");  // the option code is not part of it
    // siOptionCode names sub-item 9, which lies outside the block, so indexing the settings with
    // it throws instead of reaching a neighbour.
    EXPECT_THROW(settings[siOptionCode], std::out_of_range);
}
