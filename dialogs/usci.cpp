#include "usci.h"

#include "TApplication.h"
#include "TBitBtn.h"
#include "TStaticText.h"

TForm4* Form4 = nullptr;

namespace {

using K = ComponentKind;

constexpr FontDescription kQuestionFont = {"MS Sans Serif", -16};

constexpr ComponentDescription kComponents[] = {
    {K::StaticText, "StaticText1", nullptr, 16, 8, 181, 24, "Sei sicuro di voler uscire?", -1, nullptr, &kQuestionFont},
    {K::BitBtn, "BitBtn1", nullptr, 24, 48, 65, 25, "Si", 0, ":/BitBtn1.bmp"},
    {K::BitBtn, "BitBtn2", nullptr, 120, 48, 65, 25, "No", 1, ":/BitBtn2.bmp"},
};

constexpr FormDescription kForm4 = {
    .name = "Form4",
    .caption = "Uscire?",
    .left = 200,
    .top = 108,
    .width = 219,
    .height = 107,
    .sizeKind = SizeKind::Outer,
    .borderStyle = BorderStyle::Sizeable,
    .color = ColorRole::ButtonFace,
    .font = {"MS Sans Serif", -11},
    .components = kComponents,
};

} // namespace

TForm4::TForm4(QWidget* owner)
    : TForm(kForm4, owner)
{
    StaticText1 = component<TStaticText>("StaticText1");
    BitBtn1 = component<TBitBtn>("BitBtn1");
    BitBtn2 = component<TBitBtn>("BitBtn2");
    bindEvent("BitBtn1", [this](TObject* sender) { BitBtn1Click(sender); });
    bindEvent("BitBtn2", [this](TObject* sender) { BitBtn2Click(sender); });
}

void TForm4::BitBtn1Click(TObject*)
{
    // Closing the main window ends the program; this window's loop then ends too.
    Application->MainForm()->Close();
}

void TForm4::BitBtn2Click(TObject*)
{
    Close();
}
