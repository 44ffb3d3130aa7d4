#include "zns.h"

#include "TStaticText.h"

TForm2* Form2 = nullptr;

namespace {

using K = ComponentKind;

constexpr FontDescription kLargeFont = {"MS Sans Serif", -19};

constexpr ComponentDescription kComponents[] = {
    {K::StaticText, "StaticText1", nullptr, 8, 8, 108, 28, " V.E.Dovudova", -1, nullptr, &kLargeFont},
    {K::StaticText, "StaticText2", nullptr, 72, 48, 137, 17, "http://example.com/"},
    {K::StaticText, "StaticText3", nullptr, 8, 72, 34, 17, "e-mail:"},
    {K::StaticText, "StaticText4", nullptr, 8, 48, 54, 17, "web page:"},
    {K::StaticText, "StaticText5", nullptr, 56, 72, 98, 17, "diradu@example.com"},
    {K::StaticText, "StaticText6", nullptr, 56, 96, 65, 17, "zns@example.org"},
};

constexpr FormDescription kForm2 = {
    .name = "Form2",
    .caption = "DIRadu",
    .left = 200,
    .top = 108,
    .width = 213,
    .height = 117,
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
