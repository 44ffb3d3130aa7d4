/*
 * Empties, loads and saves the text of RichEdit1; cancelling a file dialog leaves it untouched.
 */
#include "Unit1.h"

#include "MessageDialog.h"
#include "SysUtils.h"
#include "TOpenDialog.h"
#include "TRichEdit.h"

void TForm1::newDocument()
{
    RichEdit1->Clear();
    RichEdit1->setModified(false);
}

void TForm1::openDocument()
{
    if (!OpenDialog1->Execute())
        return;
    RichEdit1->LoadFromFile(OpenDialog1->FileName);
}

void TForm1::saveDocument()
{
    if (!SaveDialog1->Execute())
        return;
    const QString fileName = SaveDialog1->FileName;
    // The question comes up only for an existing file; No and Cancel both end here, before
    // anything is written.
    if (FileExists(fileName)
        && MessageDlg(QStringLiteral("Sovrascrivere il file esistente? %1").arg(fileName), mtConfirmation,
                      mbYes | mbNo | mbCancel)
            != mrYes)
        return;
    RichEdit1->SaveToFile(fileName);
    RichEdit1->setModified(false);
}
