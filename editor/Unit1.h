/*
 * Declares the window in three layers: pointers to its parts, the public handlers that events
 * call, and the private commands behind them. The constructor fills the pointers by name and binds
 * the handlers from a table, so a new trigger needs a row in the tables as well as a declaration
 * here. The method bodies are spread over several sources by subject: document, editing, printing,
 * appearance and search.
 */
#pragma once

// The main window: the editor, its toolbar and menu, the exit button and the
// dialogs it owns. Every command of the program is a handler of this window.

#include "TForm.h"

// Only pointers to these types appear below, so the names are enough; a source that calls into one
// includes its header.
class TBitBtn;
class TButton;
class TColorDialog;
class TFindDialog;
class TFontDialog;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TPrintDialog;
class TPrinterSetupDialog;
class TRichEdit;
class TSaveDialog;
class TSpeedButton;
class TToolBar;
class TToolButton;

class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner);

    // The constructor sets these pointers, and they hold no usable value before that. The class
    // declares no destructor to delete them.
    TRichEdit* RichEdit1;
    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Nuovo1;
    TMenuItem* Apri1;
    TMenuItem* Salva1;
    TMenuItem* Stampa1;
    TMenuItem* Esci1;
    TMenuItem* Modifica1;
    TMenuItem* Aggiorna1;
    TMenuItem* Copia1;
    TMenuItem* Incolla1;
    TMenuItem* Visualizza1;
    TMenuItem* About1;
    TMenuItem* ZNS1;
    TMenuItem* ZNSOffice1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    TFontDialog* FontDialog1;
    TColorDialog* ColorDialog1;
    TPrintDialog* PrintDialog1;
    TFindDialog* FindDialog1;
    TMenuItem* Selezionatutto1;
    TMenuItem* Anteprimadistampa1;
    TPrinterSetupDialog* PrinterSetupDialog1;
    TButton* Button2;
    TMenuItem* Colori1;
    TMenuItem* Sfondo1;
    TMenuItem* Testo1;
    TMenuItem* Annullaazione1;
    TMenuItem* Cambiafont1;
    TToolBar* ToolBar1;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TToolButton* ToolButton1;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    TSpeedButton* SpeedButton7;
    TSpeedButton* SpeedButton8;
    TToolButton* ToolButton2;
    TSpeedButton* SpeedButton9;
    TSpeedButton* SpeedButton10;
    TMenuItem* Taglia1;
    // Its check mark follows whether ToolBar1 is shown.
    TMenuItem* Barrastrumenti1;

    // The handlers share one signature, which lets a single pointer-to-member type hold any of
    // them in the binding table.
    void Nuovo1Click(TObject* Sender);
    void Esci1Click(TObject* Sender);
    void Copia1Click(TObject* Sender);
    void Incolla1Click(TObject* Sender);
    void Selezionatutto1Click(TObject* Sender);
    void Aggiorna1Click(TObject* Sender);
    void Stampa1Click(TObject* Sender);
    void Apri1Click(TObject* Sender);
    void Salva1Click(TObject* Sender);
    /// "Anteprima di stampa" (print preview) shows the printer set-up window: there is no preview.
    void Anteprimadistampa1Click(TObject* Sender);
    /// The find dialog's Find Next event, though it is named like a button's click.
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Sfondo1Click(TObject* Sender);
    void Annullaazione1Click(TObject* Sender);
    void Testo1Click(TObject* Sender);
    void ZNS1Click(TObject* Sender);
    void ZNSOffice1Click(TObject* Sender);
    void Cambiafont1Click(TObject* Sender);
    void SpeedButton10Click(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void Taglia1Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void Barrastrumenti1Click(TObject* Sender);

private:
    // The commands that two triggers share.
    void newDocument();
    // Cancelling the dialog keeps the current text.
    void openDocument();
    // Asks before it overwrites an existing file.
    void saveDocument();
    void printDocument();
    // Opens Form4 modally instead of closing this window directly.
    void exitProgram();
    void undo();
    void cut();
    void copy();
    void paste();
    // Applies the chosen font to the selection, not to the base font.
    void changeFont();
    // Selects the first match, or leaves the selection alone when there is none.
    void find();
};

extern TForm1* Form1;
