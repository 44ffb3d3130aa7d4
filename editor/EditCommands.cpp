/*
 * Forwards each editing command to a single call on RichEdit1; no state is kept here between
 * commands.
 */
#include "Unit1.h"

#include "TRichEdit.h"

void TForm1::undo()
{
    RichEdit1->undo();
}

void TForm1::Aggiorna1Click(TObject*)
{
    RichEdit1->paintPending();
}

void TForm1::cut()
{
    RichEdit1->cut();
}

void TForm1::copy()
{
    RichEdit1->copy();
}

void TForm1::paste()
{
    RichEdit1->paste();
}

void TForm1::Selezionatutto1Click(TObject*)
{
    RichEdit1->selectAll();
}
