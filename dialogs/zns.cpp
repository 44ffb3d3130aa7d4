/*
 * Shows a fixed window of six text labels described entirely by constant tables. The constructor
 * hands the description to TForm and then fetches each label by name; no events are bound here, so
 * the web and mail entries are plain text.
 */
#include "zns.h"

#include "TStaticText.h"

TForm2* Form2 = nullptr;

namespace {

using K = ComponentKind;

constexpr FontDescription kLargeFont = {"MS Sans Serif", -19};

// Position comes from the bounds, not the table order: StaticText4 ends at 8 + 54 = 62 and
// StaticText2 starts at 72 on the same row.
constexpr ComponentDescription kComponents[] = {
    {.kind = K::StaticText, .name = "StaticText1", .bounds = {8, 8, 108, 28}, .caption = " V.E.Dovudova", .font = &kLargeFont},
    {.kind = K::StaticText, .name = "StaticText2", .bounds = {72, 48, 137, 17}, .caption = "http://example.com/"},
    {.kind = K::StaticText, .name = "StaticText3", .bounds = {8, 72, 34, 17}, .caption = "e-mail:"},
    {.kind = K::StaticText, .name = "StaticText4", .bounds = {8, 48, 54, 17}, .caption = "web page:"},
    {.kind = K::StaticText, .name = "StaticText5", .bounds = {56, 72, 98, 17}, .caption = "diradu@example.com"},
    {.kind = K::StaticText, .name = "StaticText6", .bounds = {56, 96, 65, 17}, .caption = "zns@example.org"},
};

// The widest label ends at 72 + 137 = 209 and the lowest at 96 + 17 = 113, so both fit within 213
// by 117.
constexpr FormDescription kForm2 = {
    .name = "Form2",
    .caption = "DIRadu",
    .bounds = {200, 108, 213, 117},
    .sizeKind = SizeKind::Client,
    .borderStyle = BorderStyle::Single,
    .color = ColorRole::ButtonFace,
    .font = {"MS Sans Serif", -11},
    .components = kComponents,
};

} // namespace

TForm2::TForm2(QWidget* owner)
    : TForm(kForm2, owner)
{
    StaticText1 = component<TStaticText>("StaticText1");
    StaticText2 = component<TStaticText>("StaticText2");
    StaticText3 = component<TStaticText>("StaticText3");
    StaticText4 = component<TStaticText>("StaticText4");
    StaticText5 = component<TStaticText>("StaticText5");
    StaticText6 = component<TStaticText>("StaticText6");
}
