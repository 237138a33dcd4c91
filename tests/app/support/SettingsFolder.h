#pragma once
// A test with a program folder of its own (so its option.ini is its own),
// helpers to put and read that file, and the start-up's settings reads.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "app/settings/Settings.h"
#include "platform/Paths.h"
#include "vcl/files/IniFile.h"

class TSettingsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name =
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        program = QDir::homePath() + QStringLiteral("/program-") + name;
        ASSERT_TRUE(QDir().mkpath(program));
        SetProgramFolderForTests(program.toStdString());
    }
    void TearDown() override
    {
        SetProgramFolderForTests("");
        QDir(program).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/Morvik视频软件")).removeRecursively();
    }

    QString IniPath() const { return program + QStringLiteral("/option.ini"); }
    void Put(const QByteArray& text) const
    {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray Contents() const
    {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The key's text in the file, "<none>" when it has none.
    QString Stored(const TSettingKey& key) const
    {
        return TIniFile(IniPath()).ReadString(key.Section, key.Name, "<none>");
    }
    // The file as (section, key=value) pairs, in file order.
    std::vector<std::pair<QString, QString>> Entries() const
    {
        std::vector<std::pair<QString, QString>> entries;
        QString section;
        for (const QString& line : QString::fromUtf8(Contents()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('[')))
                section = line.mid(1, line.size() - 2);
            else if (!line.isEmpty())
                entries.emplace_back(section, line);
        }
        return entries;
    }

    QString program;
    TSettings settings;
};
