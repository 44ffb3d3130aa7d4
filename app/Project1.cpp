// The program's entry: creates the application and its windows and runs the message loop.

#include "Startup.h"
#include "TApplication.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    createWindows();
    return Application->Run();
}
