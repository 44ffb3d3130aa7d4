#include "Unit1.h"

void TForm1::changeFont()
{
    // FIXME: the font dialog comes with the appearance commands.
}

void TForm1::Sfondo1Click(TObject*)
{
}

void TForm1::Testo1Click(TObject*)
{
}
