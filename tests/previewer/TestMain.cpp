// The preview window tests run with a Qt application on the main thread.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/MainThread.h"

int main(int argc, char** argv)
{
    MainThread::SetMainThread();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
