#include "Unit1.h"

#include "TRichEdit.h"

void TForm1::newDocument()
{
    RichEdit1->clear();
    RichEdit1->setModified(false);
}

void TForm1::openDocument()
{
    // FIXME: Open comes with the document files.
}

void TForm1::saveDocument()
{
    // FIXME: Save comes with the document files.
}
