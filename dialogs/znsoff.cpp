/*
 * Describes the window in constant tables, hands them to TForm, and then keeps a pointer to each
 * label, found by its name. The name strings link the table rows to the lookups, so both must
 * change together.
 */
#include "znsoff.h"

#include "TStaticText.h"

// Null until something assigns it; the constructor below does not.
TForm3* Form3 = nullptr;

namespace {

using K = ComponentKind;

constexpr FontDescription kLargeFont = {"MS Sans Serif", -19};

constexpr ComponentDescription kComponents[] = {
    {.kind = K::StaticText, .name = "StaticText1", .bounds = {24, 16, 67, 17}, .caption = "sviluppato da"},
    {.kind = K::StaticText, .name = "StaticText2", .bounds = {96, 8, 48, 28}, .caption = "V.U.D.", .font = &kLargeFont},
    {.kind = K::StaticText, .name = "StaticText3", .bounds = {24, 72, 47, 17}, .caption = "versione:"},
    {.kind = K::StaticText, .name = "StaticText4", .bounds = {24, 96, 28, 17}, .caption = "data:"},
    {.kind = K::StaticText, .name = "StaticText5", .bounds = {72, 72, 43, 17}, .caption = "1.4 beta"},
    {.kind = K::StaticText, .name = "StaticText6", .bounds = {80, 96, 62, 17}, .caption = "13/02/2000"},
    {.kind = K::StaticText, .name = "StaticText7", .bounds = {56, 40, 98, 17}, .caption = "by Vlad U. Dovudov"},
};

// The labels just fit the 161 by 116 client area: StaticText7 ends at 56 + 98 = 154 across, and
// the bottom row at 96 + 17 = 113 down.
constexpr FormDescription kForm3 = {
    .name = "Form3",
    .caption = "ZNS Word",
    .bounds = {248, 143, 161, 116},
    .sizeKind = SizeKind::Client,
    .borderStyle = BorderStyle::Single,
    .color = ColorRole::ButtonFace,
    .font = {"MS Sans Serif", -11},
    .components = kComponents,
};

} // namespace

TForm3::TForm3(QWidget* owner)
    : TForm(kForm3, owner)
{
    // Each string must match a .name in kComponents, and the type its kind.
    StaticText1 = component<TStaticText>("StaticText1");
    StaticText2 = component<TStaticText>("StaticText2");
    StaticText3 = component<TStaticText>("StaticText3");
    StaticText4 = component<TStaticText>("StaticText4");
    StaticText5 = component<TStaticText>("StaticText5");
    StaticText6 = component<TStaticText>("StaticText6");
    StaticText7 = component<TStaticText>("StaticText7");
}
