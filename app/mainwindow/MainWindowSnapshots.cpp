// Snapshots of the previewed picture and the snapshot menu.

#include <QCursor>

#include "app/mainwindow/MainWindow.h"
#include "app/settings/Settings.h"
#include "app/snapshots/SnapshotFiles.h"
#include "vcl/SystemActions.h"

namespace {

// The "SnapShot" keys are read afresh on every command; a failed write goes
// to the log and the value in memory is used.
TSettings SnapshotSettings(TForm1& form)
{
    // A fresh object per command, so each command reads the stored keys anew; the handler holds
    // the form by reference, so the object must not outlive the form.
    TSettings settings;
    settings.SetOnWriteFailure([&form](const QString& message) { form.Log(message); });
    return settings;
}

TMenuItem* TypeItem(TForm1& form, TSnapshotType type)
{
    // stBMP breaks out so that it, and any value outside the named cases, falls to the BMP1 return
    // below.
    switch (type) {
    case TSnapshotType::stJPG:
        return form.JPG1;
    case TSnapshotType::stGIF:
        return form.GIF1;
    case TSnapshotType::stPNG:
        return form.PNG1;
    case TSnapshotType::stBMP:
        break;
    }
    return form.BMP1;
}

// Reads "Picture" ("BMP" written back when missing or unknown) and checks its item.
TSnapshotType ReadPictureType(TForm1& form, TSettings& settings)
{
    const TSnapshotType type =
        SnapshotTypeOf(settings.ReadOrRepair(SettingKeys::Picture)).value_or(TSnapshotType::stBMP);
    TypeItem(form, type)->SetChecked(true);
    return type;
}

void ChoosePictureType(TForm1& form, TSnapshotType type)
{
    // A failed write is only logged, so the item is checked whether or not the write succeeded.
    SnapshotSettings(form).Write(SettingKeys::Picture, SnapshotTypeName(type));
    TypeItem(form, type)->SetChecked(true);
}

}  // namespace

void TForm1::bsSkinButton22Click(QObject* Sender)
{
    const TBitmap picture = *FFPlayer.CurrentFrame();
    TSettings settings = SnapshotSettings(*this);
    const QString folder = settings.ReadFolder(SettingKeys::SnapShotDir);
    // Read before the width check, so the checked item and a repaired "Picture" key are brought in
    // line even when nothing is saved.
    const TSnapshotType type = ReadPictureType(*this, settings);
    // No file with video is open.
    if (picture.Width() == 0)
        return;
    // The file name is chosen from the folder, the open file's name and the type, and the picture
    // is written in that type.
    SaveSnapshot(picture, type, FirstFreeSnapshotName(folder, T_Movie_PLayer_FileName, type));
}

void TForm1::bsSkinButton23MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y)
{
    if (Button != TMouseButton::mbLeft)
        return;
    // The popup is placed at the cursor's screen position; X and Y are left unused.
    const QPoint at = QCursor::pos();
    bsSkinPopupMenu2.Popup(at.x(), at.y());
}

void TForm1::bsSkinButton23Click(QObject* Sender)
{
    TSettings settings = SnapshotSettings(*this);
    // Only brings the checked item in line with the stored type; the returned type is not needed
    // here.
    ReadPictureType(*this, settings);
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
    SystemActions().OpenFolderOrAddress(
        SnapshotSettings(*this).ReadFolder(SettingKeys::SnapShotDir));
}

void TForm1::MenuItem2Click(QObject* Sender)
{
    const std::optional<QString> folder =
        Dialogs().SelectFolder(this, bsSkinSelectDirectoryDialog2, QString());
    // A cancelled dialog gives no value, and the stored folder stays as it was.
    if (folder)
        SnapshotSettings(*this).WriteExistingFolder(SettingKeys::SnapShotDir, *folder);
}
