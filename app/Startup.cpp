/*
 * Prepares the resources, then titles and fills the global Application, which main must have
 * constructed before this call.
 */
#include "Startup.h"

#include "Resources.h"
#include "TApplication.h"
#include "Unit1.h"
#include "usci.h"
#include "zns.h"
#include "znsoff.h"

void createWindows()
{
    initResources();
    Application->setTitle(QStringLiteral("ZNS Word"));
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
}
