#include "Unit1.h"

#include "TColorDialog.h"
#include "TFontDialog.h"
#include "TRichEdit.h"

void TForm1::changeFont()
{
    // The dialog opens on the base font every time, not on the selection's attributes.
    FontDialog1->Font = RichEdit1->font();
    FontDialog1->FontColor = RichEdit1->baseFontColor();
    // No command changes the base font's character set, so it is still the default one.
    FontDialog1->Charset = TFontDialog::kDefaultCharset;
    if (!FontDialog1->Execute())
        return;
    RichEdit1->setSelAttributes(FontDialog1->Font, FontDialog1->FontColor, FontDialog1->Charset);
}

void TForm1::Sfondo1Click(TObject*)
{
    ColorDialog1->Color = RichEdit1->Color();
    if (!ColorDialog1->Execute())
        return;
    RichEdit1->setColor(ColorDialog1->Color);
}

void TForm1::Testo1Click(TObject*)
{
    ColorDialog1->Color = RichEdit1->baseFontColor();
    if (!ColorDialog1->Execute())
        return;
    RichEdit1->setBaseFontColor(ColorDialog1->Color);
}
