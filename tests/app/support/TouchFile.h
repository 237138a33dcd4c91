#pragma once
// An empty file made for a test, failing the test when it cannot be made.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

inline void Touch(const QString& APath)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
}
