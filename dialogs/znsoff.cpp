#include "znsoff.h"

#include "TStaticText.h"

TForm3* Form3 = nullptr;

namespace {

using K = ComponentKind;

constexpr FontDescription kLargeFont = {"MS Sans Serif", -19};

constexpr ComponentDescription kComponents[] = {
    {K::StaticText, "StaticText1", nullptr, 24, 16, 67, 17, "sviluppato da"},
    {K::StaticText, "StaticText2", nullptr, 96, 8, 48, 28, "V.U.D.", -1, nullptr, &kLargeFont},
    {K::StaticText, "StaticText3", nullptr, 24, 72, 47, 17, "versione:"},
    {K::StaticText, "StaticText4", nullptr, 24, 96, 28, 17, "data:"},
    {K::StaticText, "StaticText5", nullptr, 72, 72, 43, 17, "1.4 beta"},
    {K::StaticText, "StaticText6", nullptr, 80, 96, 62, 17, "13/02/2000"},
    {K::StaticText, "StaticText7", nullptr, 56, 40, 98, 17, "by Vlad U. Dovudov"},
};

constexpr FormDescription kForm3 = {
    .name = "Form3",
    .caption = "ZNS Word",
    .left = 248,
    .top = 143,
    .width = 161,
    .height = 116,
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
    StaticText1 = component<TStaticText>("StaticText1");
    StaticText2 = component<TStaticText>("StaticText2");
    StaticText3 = component<TStaticText>("StaticText3");
    StaticText4 = component<TStaticText>("StaticText4");
    StaticText5 = component<TStaticText>("StaticText5");
    StaticText6 = component<TStaticText>("StaticText6");
    StaticText7 = component<TStaticText>("StaticText7");
}
