#include "Unit1.h"

void TForm1::printDocument()
{
    // FIXME: printing comes with the print commands.
}

void TForm1::Anteprimadistampa1Click(TObject*)
{
}
