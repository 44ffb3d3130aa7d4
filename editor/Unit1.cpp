/*
 * Builds the main window from constant tables and connects its triggers to its commands. kForm1
 * gathers the components, the menu and the screen reader texts and goes to TForm; the constructor
 * then looks the parts up by name, and last walks kBindings to attach a handler to each trigger.
 * At run time an event passes through the bound lambda to a handler, which either forwards to a
 * command shared by two triggers or does the work itself. The name strings tie tables, lookups and
 * bindings together, so a rename has to be made in all of them.
 */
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

// Null until something assigns it; the constructor below does not.
TForm1* Form1 = nullptr;

namespace {

using K = ComponentKind;

// Descriptions and patterns alternate, separated by bars, so the string holds three pairs.
// OpenDialog1 and SaveDialog1 both point to it, which keeps the choices the same for reading and
// writing.
constexpr const char* kFileFilter =
    "File di ZNS Office (*.zwx)|*.zwx|File di notepad (*.txt)|*.txt|Tutti i file|*.*";

// kind, name, parent, left, top, width, height, caption, tab order, glyph, font, filter, align top, button height
constexpr ComponentDescription kComponents[] = {
    {K::RichEdit, "RichEdit1", nullptr, 96, 48, 433, 281, nullptr, 0},
    {K::OpenDialog, "OpenDialog1", nullptr, 0, 0, 0, 0, nullptr, -1, nullptr, nullptr, kFileFilter},
    {K::SaveDialog, "SaveDialog1", nullptr, 0, 0, 0, 0, nullptr, -1, nullptr, nullptr, kFileFilter},
    {K::FontDialog, "FontDialog1"},
    {K::ColorDialog, "ColorDialog1"},
    {K::PrintDialog, "PrintDialog1"},
    {K::FindDialog, "FindDialog1"},
    {K::PrinterSetupDialog, "PrinterSetupDialog1"},
    {K::Button, "Button2", nullptr, 0, 304, 89, 25, "Esci", 1},
    {K::ToolBar, "ToolBar1", nullptr, 0, 0, 533, 33, nullptr, -1, nullptr, nullptr, nullptr, true, 25},
    {K::SpeedButton, "SpeedButton1", "ToolBar1", 0, 2, 25, 25, nullptr, -1, ":/SpeedButton1.bmp"},
    {K::SpeedButton, "SpeedButton2", "ToolBar1", 25, 2, 24, 25, nullptr, -1, ":/SpeedButton2.bmp"},
    {K::SpeedButton, "SpeedButton3", "ToolBar1", 49, 2, 25, 25, nullptr, -1, ":/SpeedButton3.bmp"},
    {K::SpeedButton, "SpeedButton4", "ToolBar1", 74, 2, 23, 25, nullptr, -1, ":/SpeedButton4.bmp"},
    {K::ToolButton, "ToolButton1", "ToolBar1", 97, 2, 8, 25},
    {K::SpeedButton, "SpeedButton5", "ToolBar1", 105, 2, 25, 25, nullptr, -1, ":/SpeedButton5.bmp"},
    {K::SpeedButton, "SpeedButton6", "ToolBar1", 130, 2, 25, 25, nullptr, -1, ":/SpeedButton6.bmp"},
    {K::SpeedButton, "SpeedButton7", "ToolBar1", 155, 2, 25, 25, nullptr, -1, ":/SpeedButton7.bmp"},
    {K::SpeedButton, "SpeedButton8", "ToolBar1", 180, 2, 25, 25, nullptr, -1, ":/SpeedButton8.bmp"},
    {K::ToolButton, "ToolButton2", "ToolBar1", 205, 2, 8, 25},
    {K::SpeedButton, "SpeedButton9", "ToolBar1", 213, 2, 25, 25, nullptr, -1, ":/SpeedButton9.bmp"},
    {K::SpeedButton, "SpeedButton10", "ToolBar1", 238, 2, 25, 25, nullptr, -1, ":/SpeedButton10.bmp"},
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

// The child positions are worked out for a client area of 533 by 329: ToolBar1 is 533 wide,
// RichEdit1 ends at 96 + 433 = 529 across and 48 + 281 = 329 down, and Button2 also ends at 304 +
// 25 = 329. Changing the size here means changing those rows too. The menuName is the name the
// constructor uses to look up MainMenu1.
constexpr FormDescription kForm1 = {
    .name = "Form1",
    .caption = "ZNS Word 1.4",
    .left = 188,
    .top = 171,
    .width = 533,
    .height = 329,
    .sizeKind = SizeKind::Client,
    .borderStyle = BorderStyle::Single,
    .color = ColorRole::ButtonFace,
    .font = {"MS Sans Serif", -11},
    .components = kComponents,
    .menuName = "MainMenu1",
    .menu = kMenu,
    .accessibleTexts = kAccessibleTexts,
};

using Handler = void (TForm1::*)(TObject*);

// One row of the event table: which part fires, and what it calls.
struct Binding {
    // The name of a component in kComponents or of an item in kMenu. The compiler cannot check the
    // spelling, since it is only a string.
    const char* trigger;
    // A pointer to member carries no object, so the constructor has to pair it with this before it
    // can be called.
    Handler handler;
};

// Every trigger of the window and the handler its event calls.
constexpr Binding kBindings[] = {
    {"Nuovo1", &TForm1::Nuovo1Click},
    {"SpeedButton1", &TForm1::SpeedButton1Click},
    {"Apri1", &TForm1::Apri1Click},
    {"SpeedButton2", &TForm1::SpeedButton2Click},
    {"Salva1", &TForm1::Salva1Click},
    {"SpeedButton3", &TForm1::SpeedButton3Click},
    {"Stampa1", &TForm1::Stampa1Click},
    {"SpeedButton4", &TForm1::SpeedButton4Click},
    {"Esci1", &TForm1::Esci1Click},
    {"Button2", &TForm1::Button2Click},
    {"Annullaazione1", &TForm1::Annullaazione1Click},
    {"SpeedButton5", &TForm1::SpeedButton5Click},
    {"Aggiorna1", &TForm1::Aggiorna1Click},
    {"Taglia1", &TForm1::Taglia1Click},
    {"SpeedButton8", &TForm1::SpeedButton8Click},
    {"Copia1", &TForm1::Copia1Click},
    {"SpeedButton6", &TForm1::SpeedButton6Click},
    {"Incolla1", &TForm1::Incolla1Click},
    {"SpeedButton7", &TForm1::SpeedButton7Click},
    {"Selezionatutto1", &TForm1::Selezionatutto1Click},
    {"Cambiafont1", &TForm1::Cambiafont1Click},
    {"SpeedButton9", &TForm1::SpeedButton9Click},
    {"Sfondo1", &TForm1::Sfondo1Click},
    {"Testo1", &TForm1::Testo1Click},
    {"Barrastrumenti1", &TForm1::Barrastrumenti1Click},
    {"Anteprimadistampa1", &TForm1::Anteprimadistampa1Click},
    {"SpeedButton10", &TForm1::SpeedButton10Click},
    {"FindDialog1", &TForm1::Button1Click},
    {"ZNS1", &TForm1::ZNS1Click},
    {"ZNSOffice1", &TForm1::ZNSOffice1Click},
};

} // namespace

// The base is constructed from kForm1 before the body runs, so the lookups below work on a form
// that already has its description. The order inside the body matters as well: pointers first,
// then the base font, then the events.
TForm1::TForm1(QWidget* owner)
    : TForm(kForm1, owner)
{
    // The template argument has to agree with the kind given in the table, as K::RichEdit does
    // with TRichEdit here. Dialogs, buttons and toolbar parts are named in kComponents, menu items
    // in kMenu.
    RichEdit1 = component<TRichEdit>("RichEdit1");
    MainMenu1 = component<TMainMenu>("MainMenu1");
    File1 = component<TMenuItem>("File1");
    Nuovo1 = component<TMenuItem>("Nuovo1");
    Apri1 = component<TMenuItem>("Apri1");
    Salva1 = component<TMenuItem>("Salva1");
    Stampa1 = component<TMenuItem>("Stampa1");
    Esci1 = component<TMenuItem>("Esci1");
    Modifica1 = component<TMenuItem>("Modifica1");
    Aggiorna1 = component<TMenuItem>("Aggiorna1");
    Copia1 = component<TMenuItem>("Copia1");
    Incolla1 = component<TMenuItem>("Incolla1");
    Visualizza1 = component<TMenuItem>("Visualizza1");
    About1 = component<TMenuItem>("About1");
    ZNS1 = component<TMenuItem>("ZNS1");
    ZNSOffice1 = component<TMenuItem>("ZNSOffice1");
    OpenDialog1 = component<TOpenDialog>("OpenDialog1");
    SaveDialog1 = component<TSaveDialog>("SaveDialog1");
    FontDialog1 = component<TFontDialog>("FontDialog1");
    ColorDialog1 = component<TColorDialog>("ColorDialog1");
    PrintDialog1 = component<TPrintDialog>("PrintDialog1");
    FindDialog1 = component<TFindDialog>("FindDialog1");
    Selezionatutto1 = component<TMenuItem>("Selezionatutto1");
    Anteprimadistampa1 = component<TMenuItem>("Anteprimadistampa1");
    PrinterSetupDialog1 = component<TPrinterSetupDialog>("PrinterSetupDialog1");
    Button2 = component<TButton>("Button2");
    Colori1 = component<TMenuItem>("Colori1");
    Sfondo1 = component<TMenuItem>("Sfondo1");
    Testo1 = component<TMenuItem>("Testo1");
    Annullaazione1 = component<TMenuItem>("Annullaazione1");
    Cambiafont1 = component<TMenuItem>("Cambiafont1");
    ToolBar1 = component<TToolBar>("ToolBar1");
    SpeedButton1 = component<TSpeedButton>("SpeedButton1");
    SpeedButton2 = component<TSpeedButton>("SpeedButton2");
    SpeedButton3 = component<TSpeedButton>("SpeedButton3");
    SpeedButton4 = component<TSpeedButton>("SpeedButton4");
    // Fills the gap of 8 between SpeedButton4, which ends at 74 + 23 = 97, and SpeedButton5, which
    // starts at 105. It has no glyph and no row in kBindings.
    ToolButton1 = component<TToolButton>("ToolButton1");
    SpeedButton5 = component<TSpeedButton>("SpeedButton5");
    SpeedButton6 = component<TSpeedButton>("SpeedButton6");
    SpeedButton7 = component<TSpeedButton>("SpeedButton7");
    // This is the cut button, placed after copy (SpeedButton6) and paste (SpeedButton7), so the
    // toolbar order differs from the menu's cut, copy, paste.
    SpeedButton8 = component<TSpeedButton>("SpeedButton8");
    ToolButton2 = component<TToolButton>("ToolButton2");
    SpeedButton9 = component<TSpeedButton>("SpeedButton9");
    SpeedButton10 = component<TSpeedButton>("SpeedButton10");
    Taglia1 = component<TMenuItem>("Taglia1");
    Barrastrumenti1 = component<TMenuItem>("Barrastrumenti1");

    // Gives the editor the form's own font as its base font, which is also what changeFont() later
    // offers first. It needs RichEdit1 to be set already.
    RichEdit1->setBaseFont(font());
    // Runs last because the handlers use the pointers assigned above. Each lambda keeps its own
    // copy of the member pointer together with this, so it must not be called after the form is
    // gone. For the row "SpeedButton1" it calls SpeedButton1Click(sender), which runs
    // newDocument().
    for (const Binding& binding : kBindings)
        bindEvent(binding.trigger, [this, handler = binding.handler](TObject* sender) { (this->*handler)(sender); });
}

// These handlers ignore the sender and only forward, so that both triggers of a command behave
// alike. A change to a command belongs in the shared method, not in one of its handlers.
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
// Bound to FindDialog1 rather than to a button. It takes the same path as SpeedButton10, so find()
// calls the dialog's Execute() here too before it searches.
void TForm1::Button1Click(TObject*) { find(); }
void TForm1::SpeedButton10Click(TObject*) { find(); }

void TForm1::exitProgram()
{
    // The Esci menu item and button close nothing at this point; they open Form4 modally. The
    // pointer is used without a null test, so the form must exist before either trigger can fire.
    Form4->ShowModal();
}

void TForm1::ZNS1Click(TObject*)
{
    // Form2 must have been assigned by now, as there is no null test.
    Form2->ShowModal();
}

void TForm1::ZNSOffice1Click(TObject*)
{
    // Form3 starts as null in its own source and has to be assigned before this item is chosen.
    Form3->ShowModal();
}

void TForm1::Barrastrumenti1Click(TObject*)
{
    // Toggles the bar: a hidden one is shown and a shown one hidden. isHidden() tells whether the
    // bar itself was hidden, whereas Qt's isVisible() is also false while a parent window is not
    // shown.
    ToolBar1->setVisible(ToolBar1->isHidden());
    // The check mark is read back from the bar after the change, so the two agree. Starting from a
    // shown bar, isHidden() is now true and the mark is cleared.
    Barrastrumenti1->setChecked(!ToolBar1->isHidden());
}
