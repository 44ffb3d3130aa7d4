// The text engine's tests need a Qt application for fonts, images and layouts, and nothing
// of the program's own windows.

#include "ProgramTemporaryFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const ProgramTemporaryFolder temporaryFolder;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
