// Snapshots of the previewed picture and the snapshot menu.

#include <QCursor>

#include "app/mainwindow/MainWindow.h"
#include "app/settings/Settings.h"
#include "app/snapshots/SnapshotFiles.h"
#include "vcl/services/SystemActions.h"

namespace {

// stBMP, and any value outside the four types, fall back to BMP1.
TMenuItem* TypeItem(TForm1& AForm, TSnapshotType AType)
{
    switch (AType) {
    case TSnapshotType::stJPG:
        return AForm.JPG1;
    case TSnapshotType::stGIF:
        return AForm.GIF1;
    case TSnapshotType::stPNG:
        return AForm.PNG1;
    case TSnapshotType::stBMP:
        break;
    }
    return AForm.BMP1;
}

// Reads "Picture" ("BMP" written back when missing or unknown) and checks its item.
TSnapshotType ReadPictureType(TForm1& AForm)
{
    // SnapshotTypeOf knows the same four names that Picture accepts, so the value_or only guards a
    // text that does not match.
    const TSnapshotType type = SnapshotTypeOf(AForm.Settings.ReadOrRepair(SettingKeys::Picture))
                                   .value_or(TSnapshotType::stBMP);
    TypeItem(AForm, type)->SetChecked(true);
    return type;
}

void ChoosePictureType(TForm1& AForm, TSnapshotType AType)
{
    AForm.Settings.Write(SettingKeys::Picture, SnapshotTypeName(AType));
    TypeItem(AForm, AType)->SetChecked(true);
}

}  // namespace

void TForm1::bsSkinButton22Click(QObject* Sender)
{
    // None while the playback shown is being stopped or replaced.
    const TBitmap picture = PreviewIdle() ? *FFPlayer.CurrentFrame() : TBitmap();
    // Folder and type are read even when there is no picture, so each click creates a missing
    // snapshot folder and repairs unusable keys.
    const QString folder = Settings.ReadFolder(SettingKeys::SnapShotDir);
    const TSnapshotType type = ReadPictureType(*this);
    // No file with video is open.
    if (picture.Width() == 0)
        return;
    // Previewing "/v/clip.mp4" into "/s" as JPG gives "/s/clip_1.jpg", or "/s/clip_2.jpg" when the
    // first name is taken.
    SaveSnapshot(picture, type, FirstFreeSnapshotName(folder, T_Movie_PLayer_FileName, type));
}

void TForm1::bsSkinButton23MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y)
{
    // Only the left button opens the type menu, placed at the cursor's screen position.
    if (Button != TMouseButton::mbLeft)
        return;
    const QPoint at = QCursor::pos();
    bsSkinPopupMenu2.Popup(at.x(), at.y());
}

void TForm1::bsSkinButton23Click(QObject* Sender)
{
    // Clicking the button re-reads Picture, which also repairs the stored value and checks its
    // item.
    ReadPictureType(*this);
}

void TForm1::BMP1Click(QObject* Sender)
{
    ChoosePictureType(*this, TSnapshotType::stBMP);
}

void TForm1::JPG1Click(QObject* Sender)
{
    ChoosePictureType(*this, TSnapshotType::stJPG);
}

void TForm1::GIF1Click(QObject* Sender)
{
    ChoosePictureType(*this, TSnapshotType::stGIF);
}

void TForm1::PNG1Click(QObject* Sender)
{
    ChoosePictureType(*this, TSnapshotType::stPNG);
}

void TForm1::MenuItem1Click(QObject* Sender)
{
    // Opens the snapshot folder, creating it first when it is missing.
    SystemActions().OpenFolderOrAddress(Settings.ReadFolder(SettingKeys::SnapShotDir));
}

void TForm1::MenuItem2Click(QObject* Sender)
{
    const std::optional<QString> folder =
        Dialogs().SelectFolder(this, bsSkinSelectDirectoryDialog2, QString());
    // A cancelled dialog, or a folder that no longer exists, leaves the stored folder unchanged.
    if (folder)
        Settings.WriteExistingFolder(SettingKeys::SnapShotDir, *folder);
}
