/*
 * Builds a small question window from constant tables and connects its two buttons. The TForm
 * constructor receives the description first; the form then looks up its components by name and
 * binds the clicks. One button closes the application's main form, the other closes just this
 * window.
 */
#include "usci.h"

#include "TApplication.h"
#include "TBitBtn.h"
#include "TStaticText.h"

TForm4* Form4 = nullptr;

namespace {

using K = ComponentKind;

// Kept at namespace scope because the constexpr table below stores its address, which requires
// static storage.
constexpr FontDescription kQuestionFont = {"MS Sans Serif", -16};

constexpr ComponentDescription kComponents[] = {
    {.kind = K::StaticText, .name = "StaticText1", .bounds = {16, 8, 181, 24}, .caption = "Sei sicuro di voler uscire?", .font = &kQuestionFont},
    {.kind = K::BitBtn, .name = "BitBtn1", .bounds = {24, 48, 65, 25}, .caption = "Si", .tabOrder = 0, .glyph = ":/BitBtn1.bmp"},
    {.kind = K::BitBtn, .name = "BitBtn2", .bounds = {120, 48, 65, 25}, .caption = "No", .tabOrder = 1, .glyph = ":/BitBtn2.bmp"},
};

constexpr FormDescription kForm4 = {
    .name = "Form4",
    .caption = "Uscire?",
    .bounds = {200, 108, 219, 107},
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
    // The strings must match the names in kComponents; the compiler does not check them.
    StaticText1 = component<TStaticText>("StaticText1");
    BitBtn1 = component<TBitBtn>("BitBtn1");
    BitBtn2 = component<TBitBtn>("BitBtn2");
    bindEvent(BitBtn1, [this](TObject* sender) { BitBtn1Click(sender); });
    bindEvent(BitBtn2, [this](TObject* sender) { BitBtn2Click(sender); });
}

void TForm4::BitBtn1Click(TObject*)
{
    // Closing the main window ends the program; this window's loop then ends too.
    Application->MainForm()->Close();
}

// The main form is left alone, so the program carries on.
void TForm4::BitBtn2Click(TObject*)
{
    Close();
}
