// GoogleTest entry point with a Qt application; the conversion component
// the options dialog switches needs to know the main thread.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/MainThread.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainThread::SetMainThread();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
