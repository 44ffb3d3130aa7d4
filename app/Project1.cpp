// The program's entry: names the application, creates its four windows in order
// (the first becomes the main window) and runs the message loop.

#include "Resources.h"
#include "TApplication.h"
#include "Unit1.h"
#include "usci.h"
#include "zns.h"
#include "znsoff.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    initResources();
    Application->setTitle(QStringLiteral("ZNS Word"));
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    return Application->Run();
}
