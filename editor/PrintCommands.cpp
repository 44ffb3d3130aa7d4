/*
 * Prints the editor's text once the print dialog is accepted, and opens the printer set-up.
 */
#include "Unit1.h"

#include "TPrintDialog.h"
#include "TRichEdit.h"

void TForm1::printDocument()
{
    if (!PrintDialog1->Execute())
        return;
    RichEdit1->Print(RichEdit1->Text());
}

void TForm1::Anteprimadistampa1Click(TObject*)
{
    PrinterSetupDialog1->Execute();
}
