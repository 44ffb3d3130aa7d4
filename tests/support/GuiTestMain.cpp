// Starts the program as its entry does, without running the main loop: the four
// windows are created in order and the main window is shown.

#include "Resources.h"
#include "TApplication.h"
#include "Unit1.h"
#include "usci.h"
#include "zns.h"
#include "znsoff.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    initResources();
    Application->setTitle(QStringLiteral("ZNS Word"));
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Form1->Show();
    QApplication::processEvents();
    return RUN_ALL_TESTS();
}
