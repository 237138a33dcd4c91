// GoogleTest entry point with a Qt application for widget and form tests; the
// conversion component a form switches needs to know the main thread.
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
