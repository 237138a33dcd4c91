// The text of the error box and of the skipped-files message: each file
// above its reason, the file's own path not repeated, ten files at most.

#include "app/messages/FileListMessage.h"

#include <gtest/gtest.h>

TEST(FileListMessage, FilesAboveTheirReasonsTenAtMost)
{
    EXPECT_EQ(FileListMessage("以下文件转换失败：",
                              {{"/in/a.avi", "/out/a.mp3: Error number -13 occurred"},
                               {"/in/b.avi", "/in/b.avi: Invalid data found when processing input"},
                               {"", "late failure"}}),
              "以下文件转换失败：\n\n"
              "/in/a.avi\n/out/a.mp3: Error number -13 occurred\n\n"
              "/in/b.avi\nInvalid data found when processing input\n\n"
              "late failure");

    std::vector<TFileReason> many;
    for (int n = 0; n < 100; ++n)
        many.push_back({QStringLiteral("/in/%1.avi").arg(n), QStringLiteral("添加已中止")});
    const QString text = FileListMessage("以下文件没有添加：", many);
    EXPECT_TRUE(text.contains("/in/9.avi\n添加已中止"));
    EXPECT_FALSE(text.contains("/in/10.avi"));
    EXPECT_TRUE(text.endsWith("\n\n……还有90个文件")) << text.toStdString();
}
