// The main of a test program whose tests make their own Qt application.

#include "ProgramTemporaryFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const ProgramTemporaryFolder temporaryFolder;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
