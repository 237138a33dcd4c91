// Files as users have them, converted through the window's entries: an entry
// that keeps the source's picture size (AVI), one that sets it (iPod TV,
// 640x480) and the Matroska entry; encrypted files, whose rows fail with the
// reason.

#include <QString>

#include "app/rows/RowExtras.h"
#include "tests/app/support/BatchWindow.h"
#include "tests/engine/support/WrittenVideo.h"

namespace {

struct TEntryOutput {
    int Key;
    const char* Extension;  // of the output
    int Width, Height;      // 0: the source's upright size
};

const TEntryOutput KeepsSize{100, "avi", 0, 0};
const TEntryOutput SetsSize{403, "mp4", 640, 480};
const TEntryOutput Matroska{105, "mkv", 0, 0};

QString Name(const QString& AStem, const TEntryOutput& AEntry, const char* AExtension)
{
    return QStringLiteral("%1_%2.%3").arg(AStem).arg(AEntry.Key).arg(AExtension);
}

using UserFiles = TBatchWindow;

}  // namespace

// A broadcast capture whose pictures grow from 320x240 to 640x480 halfway
// through its 4 seconds: every entry writes its whole length at one size.
TEST_F(UserFiles, APictureSizeThatChangesInsideTheInputKeepsGoing)
{
    const TEntryOutput entries[] = {KeepsSize, SetsSize, Matroska};
    FilesAtOnce(3);
    for (const TEntryOutput& entry : entries)
        Add(Input("size_change.ts", Name(QStringLiteral("grows"), entry, "ts")), entry.Key);
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd(120));
    for (const auto& message : BatchDialogs.Messages())
        ADD_FAILURE() << message.Text.toStdString();

    for (int row = 0; row < RowCount(); ++row) {
        const TEntryOutput& entry = entries[row];
        SCOPED_TRACE(entry.Key);
        EXPECT_EQ(SubItem(row, siProgress), "100%");
        const std::string path = OutFile(Name(QStringLiteral("grows"), entry, entry.Extension));
        TAVProbe probe;
        ASSERT_TRUE(probe.LoadFile(path)) << probe.LastErrMsg();
        EXPECT_NEAR(probe.FileStreamInfo().Duration, 4000000, 400000);
        const TWrittenVideo video = ReadWrittenVideo(path);
        // 25 pictures a second, as the input has them.
        EXPECT_NEAR(video.Pictures, 100, 5);
        const std::pair<int, int> size =
            entry.Width ? std::pair(entry.Width, entry.Height) : std::pair(320, 240);
        EXPECT_EQ(video.Sizes, (std::set<std::pair<int, int>>{size}));
    }
}

// Phone recordings of 320x240 whose track says to turn them 90, 180 or 270
// degrees clockwise: every picture comes out upright, with the marked corner
// where it belongs; keeping the size keeps the upright size, a set size
// shows the upright shape; the output turns nothing again.
TEST_F(UserFiles, PhoneVideosComeOutUpright)
{
    const int rotations[] = {90, 180, 270};
    const TEntryOutput entries[] = {KeepsSize, SetsSize};
    FilesAtOnce(4);
    for (const int rotation : rotations)
        for (const TEntryOutput& entry : entries)
            Add(Input("rotate_" + std::to_string(rotation) + ".mp4",
                      Name(QString::number(rotation), entry, "mp4")),
                entry.Key);
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd(120));
    for (const auto& message : BatchDialogs.Messages())
        ADD_FAILURE() << message.Text.toStdString();

    int row = 0;
    for (const int rotation : rotations)
        for (const TEntryOutput& entry : entries) {
            SCOPED_TRACE(testing::Message() << rotation << " degrees, entry " << entry.Key);
            EXPECT_EQ(SubItem(row++, siProgress), "100%");
            const bool sideways = rotation != 180;
            const int width = sideways ? 240 : 320, height = sideways ? 320 : 240;
            const rotation_mark::Corner expected = rotation_mark::UprightCorner(rotation);
            int marked = 0;
            const TWrittenVideo video = ReadWrittenVideo(
                OutFile(Name(QString::number(rotation), entry, entry.Extension)),
                [&](const TFrameInfo& AInfo) { marked += MarkCorner(AInfo) == expected; });
            EXPECT_GT(video.Pictures, 20);
            EXPECT_EQ(marked, video.Pictures);
            const std::pair<int, int> size =
                entry.Width ? std::pair(entry.Width, entry.Height) : std::pair(width, height);
            EXPECT_EQ(video.Sizes, (std::set<std::pair<int, int>>{size}));
            EXPECT_NEAR(video.DisplayAspect, double(width) / height, 0.02);
            EXPECT_FALSE(video.Matrix);
            EXPECT_FALSE(video.RotateTag);
        }
}

// Pictures encrypted with a key the file does not hold (CENC in MP4, and
// Matroska's own encryption of a track in WebM): each row fails with the
// reason in Chinese, in its hint and the end's message, and leaves no file.
TEST_F(UserFiles, AnEncryptedFileFailsItsRowWithTheReason)
{
    const QString sentence = QStringLiteral("已加密");
    FilesAtOnce(2);
    Add(Input("encrypted.mp4", QStringLiteral("cenc.mp4")), KeepsSize.Key);
    Add(Input("encrypted.webm", QStringLiteral("own.webm")), KeepsSize.Key);
    // The box shows the first failure and takes in the other while open.
    BatchDialogs.WhileMessageOpen = [this] {
        WaitUntil([this] { return Window->DURUR.Terminated(); });
        HandleEventsFor(300);
    };
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd(120));
    ASSERT_EQ(RowCount(), 2);
    for (int row = 0; row < RowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(SubItem(row, siProgress), "失败");
        const QString hint = RowHint(*Row(row));
        EXPECT_TRUE(hint.contains(sentence)) << hint.toStdString();
        EXPECT_TRUE(hint.contains(QLatin1String("The stream is encrypted"))) << hint.toStdString();
    }
    const auto messages = BatchDialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text.count(sentence), 2) << messages[0].Text.toStdString();
    EXPECT_TRUE(Entries(OutputFolder()).isEmpty());
}
