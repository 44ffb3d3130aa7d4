#include "Unit1.h"

#include "TFindDialog.h"
#include "TRichEdit.h"

void TForm1::find()
{
    if (!FindDialog1->Execute())
        return;
    // The search always starts at the beginning and compares exactly: the dialog's
    // direction, whole-word and match-case choices play no part.
    const QString& text = FindDialog1->FindText;
    const int position = RichEdit1->findFirst(text);
    if (position < 0)
        return;
    FocusControl(RichEdit1);
    RichEdit1->select(position, int(text.length()));
}
