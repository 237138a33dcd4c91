#pragma once
// A main window with a folder of inputs beside its output folder, and the
// checks every add test makes on both.

#include "tests/app/support/FileListWindow.h"
#include "tests/fixtures/Clips.h"
#include "tests/fixtures/RealMedia.h"

#include <QCryptographicHash>
#include <QFile>
#include <memory>

#include "app/options_dialog/OptionsDialog.h"

class TAddTest : public TFileListWindowTest {
protected:
    void SetUp() override
    {
        TFileListWindowTest::SetUp();
        ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("in")));
    }

    void TearDown() override
    {
        if (Window)
            Window->Form5 = nullptr;
        Options.reset();
        TFileListWindowTest::TearDown();
    }

    QString InputFolder() const { return Folder.path() + QStringLiteral("/in"); }

    static QString Clip(std::string_view name) { return QString::fromStdString(ClipPath(name)); }

    // A copy of a generated clip in the input folder.
    QString CopyClip(std::string_view clip, const QString& name) const
    {
        const QString path = InputFolder() + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(Clip(clip), path)) << name.toStdString();
        return path;
    }

    // A copy of a real media file ("avi/sample.avi") in the input folder,
    // writable as a user's own file is.
    QString CopyRealFile(std::string_view real, const QString& name) const
    {
        const QString path = InputFolder() + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(QString::fromStdString(RealMediaPath(real)), path))
            << name.toStdString();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // Every entry of a folder, hidden ones too.
    static QStringList Entries(const QString& folder)
    {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

    static QByteArray Checksum(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    void AnswerFiles(const QStringList& files) { Dialogs.AnswerOpenFile({true, files}); }

    // The options dialog of the window, with overwriting on or off.
    void UseOptionsDialog(bool overwrite)
    {
        Options = std::make_unique<TForm5>(Window->DURUR, Window->Settings);
        Options->Loaded();
        (overwrite ? Options->bsSkinCheckRadioBox3 : Options->bsSkinCheckRadioBox6)
            ->SetChecked(true);
        Window->Form5 = Options.get();
    }

    QStringList Captions() const
    {
        QStringList captions;
        for (int row = 0; row < RowCount(); ++row)
            captions << Row(row)->Caption();
        return captions;
    }

    std::unique_ptr<TForm5> Options;
};
