#include "Unit1.h"

#include "TApplication.h"
#include "TButton.h"
#include "TColorDialog.h"
#include "TFindDialog.h"
#include "TFontDialog.h"
#include "TMainMenu.h"
#include "TMenuItem.h"
#include "TOpenDialog.h"
#include "TPrintDialog.h"
#include "TRichEdit.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "TToolButton.h"
#include "usci.h"
#include "zns.h"
#include "znsoff.h"

TForm1* Form1 = nullptr;

namespace {

using K = ComponentKind;

constexpr const char* kFileFilter =
    "File di ZNS Office (*.zwx)|*.zwx|File di notepad (*.txt)|*.txt|Tutti i file|*.*";

constexpr const char* kToolBar = "ToolBar1";

// tests/e2e/driver.sh clicks the toolbar buttons at these places and keeps a copy of them.
constexpr ComponentDescription kComponents[] = {
    {.kind = K::RichEdit, .name = "RichEdit1", .bounds = {96, 48, 433, 281}, .tabOrder = 0},
    {.kind = K::OpenDialog, .name = "OpenDialog1", .filter = kFileFilter},
    {.kind = K::SaveDialog, .name = "SaveDialog1", .filter = kFileFilter},
    {.kind = K::FontDialog, .name = "FontDialog1"},
    {.kind = K::ColorDialog, .name = "ColorDialog1"},
    {.kind = K::PrintDialog, .name = "PrintDialog1"},
    {.kind = K::FindDialog, .name = "FindDialog1"},
    {.kind = K::PrinterSetupDialog, .name = "PrinterSetupDialog1"},
    {.kind = K::Button, .name = "Button2", .bounds = {0, 304, 89, 25}, .caption = "Esci", .tabOrder = 1},
    {.kind = K::ToolBar, .name = kToolBar, .bounds = {0, 0, 533, 33}, .alignTop = true, .buttonHeight = 25},
    {.kind = K::SpeedButton, .name = "SpeedButton1", .parent = kToolBar, .bounds = {0, 2, 25, 25}, .glyph = ":/SpeedButton1.bmp"},
    {.kind = K::SpeedButton, .name = "SpeedButton2", .parent = kToolBar, .bounds = {25, 2, 24, 25}, .glyph = ":/SpeedButton2.bmp"},
    {.kind = K::SpeedButton, .name = "SpeedButton3", .parent = kToolBar, .bounds = {49, 2, 25, 25}, .glyph = ":/SpeedButton3.bmp"},
    {.kind = K::SpeedButton, .name = "SpeedButton4", .parent = kToolBar, .bounds = {74, 2, 23, 25}, .glyph = ":/SpeedButton4.bmp"},
    {.kind = K::ToolButton, .name = "ToolButton1", .parent = kToolBar, .bounds = {97, 2, 8, 25}},
    {.kind = K::SpeedButton, .name = "SpeedButton5", .parent = kToolBar, .bounds = {105, 2, 25, 25}, .glyph = ":/SpeedButton5.bmp"},
    {.kind = K::SpeedButton, .name = "SpeedButton6", .parent = kToolBar, .bounds = {130, 2, 25, 25}, .glyph = ":/SpeedButton6.bmp"},
    {.kind = K::SpeedButton, .name = "SpeedButton7", .parent = kToolBar, .bounds = {155, 2, 25, 25}, .glyph = ":/SpeedButton7.bmp"},
    {.kind = K::SpeedButton, .name = "SpeedButton8", .parent = kToolBar, .bounds = {180, 2, 25, 25}, .glyph = ":/SpeedButton8.bmp"},
    {.kind = K::ToolButton, .name = "ToolButton2", .parent = kToolBar, .bounds = {205, 2, 8, 25}},
    {.kind = K::SpeedButton, .name = "SpeedButton9", .parent = kToolBar, .bounds = {213, 2, 25, 25}, .glyph = ":/SpeedButton9.bmp"},
    {.kind = K::SpeedButton, .name = "SpeedButton10", .parent = kToolBar, .bounds = {238, 2, 25, 25}, .glyph = ":/SpeedButton10.bmp"},
};

// name, caption, parent menu, checked
constexpr MenuItemDescription kMenu[] = {
    {"File1", "File"},
    {"Nuovo1", "Nuovo", "File1"},
    {"Apri1", "Apri", "File1"},
    {"Salva1", "Salva", "File1"},
    {"Stampa1", "Stampa", "File1"},
    {"Esci1", "Esci", "File1"},
    {"Modifica1", "Modifica"},
    {"Annullaazione1", "Annulla azione", "Modifica1"},
    {"Aggiorna1", "Aggiorna", "Modifica1"},
    {"Taglia1", "Taglia", "Modifica1"},
    {"Copia1", "Copia", "Modifica1"},
    {"Incolla1", "Incolla", "Modifica1"},
    {"Selezionatutto1", "Seleziona tutto", "Modifica1"},
    {"Visualizza1", "Visualizza"},
    {"Cambiafont1", "Cambia font", "Visualizza1"},
    {"Colori1", "Colori", "Visualizza1"},
    {"Sfondo1", "Sfondo", "Colori1"},
    {"Testo1", "Testo", "Colori1"},
    {"Anteprimadistampa1", "Anteprima di stampa", "Visualizza1"},
    {"Barrastrumenti1", "Barra strumenti", "Visualizza1", true},
    {"About1", "About"},
    {"ZNS1", "ZNS", "About1"},
    {"ZNSOffice1", "ZNS Word", "About1"},
};

// The picture buttons have no caption and no hint; a screen reader names each after its
// menu item (Find, which has none, after its command) and says what it does.
constexpr AccessibleText kAccessibleTexts[] = {
    {"SpeedButton1", "Nuovo", "Svuota il documento per scriverne uno nuovo"},
    {"SpeedButton2", "Apri", "Apre un documento da un file"},
    {"SpeedButton3", "Salva", "Salva il documento in un file"},
    {"SpeedButton4", "Stampa", "Stampa il documento"},
    {"SpeedButton5", "Annulla azione", "Annulla l'ultima modifica"},
    {"SpeedButton6", "Copia", "Copia la selezione negli appunti"},
    {"SpeedButton7", "Incolla", "Incolla il contenuto degli appunti"},
    {"SpeedButton8", "Taglia", "Sposta la selezione negli appunti"},
    {"SpeedButton9", "Cambia font", "Cambia il carattere della selezione"},
    {"SpeedButton10", "Trova", "Cerca un testo nel documento"},
};

constexpr FormDescription kForm1 = {
    .name = "Form1",
    .caption = "ZNS Word 1.4",
    .bounds = {188, 171, 533, 329},
    .sizeKind = SizeKind::Client,
    .borderStyle = BorderStyle::Single,
    .color = ColorRole::ButtonFace,
    .font = {"MS Sans Serif", -11},
    .components = kComponents,
    .menuName = "MainMenu1",
    .menu = kMenu,
    .accessibleTexts = kAccessibleTexts,
};

} // namespace

TForm1::TForm1(QWidget* owner)
    : TForm(kForm1, owner)
{
    // Each member is the component of its own name in the tables above.
#define ZNS_FIND(member) member = component<std::remove_pointer_t<decltype(member)>>(#member)
    ZNS_FIND(RichEdit1);
    ZNS_FIND(MainMenu1);
    ZNS_FIND(File1);
    ZNS_FIND(Nuovo1);
    ZNS_FIND(Apri1);
    ZNS_FIND(Salva1);
    ZNS_FIND(Stampa1);
    ZNS_FIND(Esci1);
    ZNS_FIND(Modifica1);
    ZNS_FIND(Aggiorna1);
    ZNS_FIND(Copia1);
    ZNS_FIND(Incolla1);
    ZNS_FIND(Visualizza1);
    ZNS_FIND(About1);
    ZNS_FIND(ZNS1);
    ZNS_FIND(ZNSOffice1);
    ZNS_FIND(OpenDialog1);
    ZNS_FIND(SaveDialog1);
    ZNS_FIND(FontDialog1);
    ZNS_FIND(ColorDialog1);
    ZNS_FIND(PrintDialog1);
    ZNS_FIND(FindDialog1);
    ZNS_FIND(Selezionatutto1);
    ZNS_FIND(Anteprimadistampa1);
    ZNS_FIND(PrinterSetupDialog1);
    ZNS_FIND(Button2);
    ZNS_FIND(Colori1);
    ZNS_FIND(Sfondo1);
    ZNS_FIND(Testo1);
    ZNS_FIND(Annullaazione1);
    ZNS_FIND(Cambiafont1);
    ZNS_FIND(ToolBar1);
    ZNS_FIND(SpeedButton1);
    ZNS_FIND(SpeedButton2);
    ZNS_FIND(SpeedButton3);
    ZNS_FIND(SpeedButton4);
    ZNS_FIND(ToolButton1);
    ZNS_FIND(SpeedButton5);
    ZNS_FIND(SpeedButton6);
    ZNS_FIND(SpeedButton7);
    ZNS_FIND(SpeedButton8);
    ZNS_FIND(ToolButton2);
    ZNS_FIND(SpeedButton9);
    ZNS_FIND(SpeedButton10);
    ZNS_FIND(Taglia1);
    ZNS_FIND(Barrastrumenti1);
#undef ZNS_FIND

    using Handler = void (TForm1::*)(TObject*);
    struct Binding {
        QObject* trigger;
        Handler handler;
    };
    // Every trigger of the window and the handler its event calls.
    const Binding bindings[] = {
        {Nuovo1, &TForm1::Nuovo1Click},
        {SpeedButton1, &TForm1::SpeedButton1Click},
        {Apri1, &TForm1::Apri1Click},
        {SpeedButton2, &TForm1::SpeedButton2Click},
        {Salva1, &TForm1::Salva1Click},
        {SpeedButton3, &TForm1::SpeedButton3Click},
        {Stampa1, &TForm1::Stampa1Click},
        {SpeedButton4, &TForm1::SpeedButton4Click},
        {Esci1, &TForm1::Esci1Click},
        {Button2, &TForm1::Button2Click},
        {Annullaazione1, &TForm1::Annullaazione1Click},
        {SpeedButton5, &TForm1::SpeedButton5Click},
        {Aggiorna1, &TForm1::Aggiorna1Click},
        {Taglia1, &TForm1::Taglia1Click},
        {SpeedButton8, &TForm1::SpeedButton8Click},
        {Copia1, &TForm1::Copia1Click},
        {SpeedButton6, &TForm1::SpeedButton6Click},
        {Incolla1, &TForm1::Incolla1Click},
        {SpeedButton7, &TForm1::SpeedButton7Click},
        {Selezionatutto1, &TForm1::Selezionatutto1Click},
        {Cambiafont1, &TForm1::Cambiafont1Click},
        {SpeedButton9, &TForm1::SpeedButton9Click},
        {Sfondo1, &TForm1::Sfondo1Click},
        {Testo1, &TForm1::Testo1Click},
        {Barrastrumenti1, &TForm1::Barrastrumenti1Click},
        {Anteprimadistampa1, &TForm1::Anteprimadistampa1Click},
        {SpeedButton10, &TForm1::SpeedButton10Click},
        {FindDialog1, &TForm1::Button1Click},
        {ZNS1, &TForm1::ZNS1Click},
        {ZNSOffice1, &TForm1::ZNSOffice1Click},
    };

    RichEdit1->setBaseFont(font());
    for (const Binding& binding : bindings)
        bindEvent(binding.trigger, [this, handler = binding.handler](TObject* sender) { (this->*handler)(sender); });
}

void TForm1::Nuovo1Click(TObject*) { newDocument(); }
void TForm1::SpeedButton1Click(TObject*) { newDocument(); }
void TForm1::Apri1Click(TObject*) { openDocument(); }
void TForm1::SpeedButton2Click(TObject*) { openDocument(); }
void TForm1::Salva1Click(TObject*) { saveDocument(); }
void TForm1::SpeedButton3Click(TObject*) { saveDocument(); }
void TForm1::Stampa1Click(TObject*) { printDocument(); }
void TForm1::SpeedButton4Click(TObject*) { printDocument(); }
void TForm1::Esci1Click(TObject*) { exitProgram(); }
void TForm1::Button2Click(TObject*) { exitProgram(); }
void TForm1::Annullaazione1Click(TObject*) { undo(); }
void TForm1::SpeedButton5Click(TObject*) { undo(); }
void TForm1::Taglia1Click(TObject*) { cut(); }
void TForm1::SpeedButton8Click(TObject*) { cut(); }
void TForm1::Copia1Click(TObject*) { copy(); }
void TForm1::SpeedButton6Click(TObject*) { copy(); }
void TForm1::Incolla1Click(TObject*) { paste(); }
void TForm1::SpeedButton7Click(TObject*) { paste(); }
void TForm1::Cambiafont1Click(TObject*) { changeFont(); }
void TForm1::SpeedButton9Click(TObject*) { changeFont(); }
void TForm1::Button1Click(TObject*) { find(); }
void TForm1::SpeedButton10Click(TObject*) { find(); }

void TForm1::exitProgram()
{
    Form4->ShowModal();
}

void TForm1::ZNS1Click(TObject*)
{
    Form2->ShowModal();
}

void TForm1::ZNSOffice1Click(TObject*)
{
    Form3->ShowModal();
}

void TForm1::Barrastrumenti1Click(TObject*)
{
    ToolBar1->setVisible(ToolBar1->isHidden());
    Barrastrumenti1->setChecked(!ToolBar1->isHidden());
}
