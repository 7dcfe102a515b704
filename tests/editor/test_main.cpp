// The commands' tests need an event loop: the save folder's watcher and its timer run in it.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "qt_support.h"

int main(int argc, char** argv)
{
    vandralis::test::runAsOnAnEnglishSystem();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
