// The window tests need a QApplication; they run offscreen.
#include <gtest/gtest.h>

#include <QApplication>

#include "qt_support.h"

int main(int argc, char** argv)
{
    vandralis::test::runAsOnAnEnglishSystem();
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
