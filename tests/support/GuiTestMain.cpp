// Starts the program as its entry does, without running the main loop: the four
// windows are created in order and the main window is shown.

#include "ProgramTemporaryFolder.h"
#include "Startup.h"
#include "TApplication.h"
#include "TForm.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const ProgramTemporaryFolder temporaryFolder;
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    createWindows();
    Application->MainForm()->Show();
    QApplication::processEvents();
    return RUN_ALL_TESTS();
}
