/*
 * Checks where the program's dialogs open and which language they speak. Modal dialogs are
 * measured or read by a handler queued before the command and then rejected, so no command takes
 * effect; the find dialog is not modal and is inspected directly after it opens. Expected
 * positions are worked out again from each dialog's size and screen, and translations are switched
 * for one pass of the loop at a time.
 */
#include "GuiTest.h"
#include "MessageDialog.h"
#include "Printer.h"
#include "PrinterSetupWindow.h"
#include "TApplication.h"
#include "TFindDialog.h"
#include "TMenuItem.h"
#include "TSpeedButton.h"
#include "Unit1.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The place the rule gives a dialog of that size: centred across the screen's available
// area, its top a third of the way down the free height.
QPoint rulePlace(const QWidget& dialog)
{
    const QRect area = dialog.screen()->availableGeometry();
    // Integer division drops fractions: a 400 by 300 dialog on a 640 by 512 area at the origin
    // gets x = 240 / 2 = 120 and y = 212 / 3 = 70.
    return {area.x() + (area.width() - dialog.width()) / 2, area.y() + (area.height() - dialog.height()) / 3};
}

// Picks `item`, records where the modal dialog it opens stands and what the rule gives
// for it, then closes the dialog.
std::pair<QPoint, QPoint> openedPlace(TMenuItem* item)
{
    std::pair<QPoint, QPoint> places;
    answerNextModal([&](QWidget* dialog) {
        // Both values are taken while the dialog is up, as the rule depends on the size and screen
        // it has then.
        places = {dialog->pos(), rulePlace(*dialog)};
        static_cast<QDialog*>(dialog)->reject();
    });
    item->Click();
    return places;
}

// The program's catalogues and Qt's in the language of `locale` while it lives.
class Speaking {
public:
    // Has to exist before a dialog is built for that dialog to get the translated texts.
    explicit Speaking(const char* locale) { Application->loadTranslations(QLocale(QString::fromLatin1(locale))); }
    // Goes back to the C locale whatever was loaded before, so these objects are not meant to be
    // nested.
    ~Speaking() { Application->loadTranslations(QLocale::c()); }
    // A copy's destructor would switch the language back while the first object is still in use.
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;
};

} // namespace

TEST(Dialogs, EveryDialogOpensWhereThePlacementRulePutsIt)
{
    QTemporaryDir folder;
    // Points the printer at a file in the temporary folder before the printing commands open their
    // dialogs.
    Printer()->selectOutputFile(folder.filePath(QStringLiteral("out.pdf")));
    TMenuItem* const commands[] = {Form1->Cambiafont1, Form1->Sfondo1, Form1->Testo1, Form1->Apri1, Form1->Salva1,
                                   Form1->Stampa1, Form1->Anteprimadistampa1};
    for (TMenuItem* command : commands) {
        SCOPED_TRACE(command->caption().toStdString());
        const auto [place, rule] = openedPlace(command);
        EXPECT_EQ(place, rule);
    }

    // The find dialog does not block, so the click returns with the window still open and no
    // handler is needed.
    clickOn(Form1->SpeedButton10);
    QWidget* find = Form1->FindDialog1->window();
    ASSERT_TRUE(find && find->isVisible());
    EXPECT_EQ(find->pos(), rulePlace(*find)) << "the find dialog the first time";
    // Moved off the rule's place before closing, so a second opening that applied the rule again
    // would be noticed.
    find->move(find->pos() + QPoint(-40, 25));
    find->close();
    const QPoint moved = find->pos();
    clickOn(Form1->SpeedButton10);
    EXPECT_EQ(find->pos(), moved) << "and afterwards where it was closed";
    find->close();
}

TEST(Dialogs, AWindowIsMovedAsLittleAsNeededToStayOnTheScreen)
{
    const QRect area(0, 0, 640, 512);
    struct Row {
        const char* name;
        QRect frame;
        QPoint kept;
    };
    // A frame that sticks out is moved until its edge meets the area's: a width of 400 at x = 377
    // ends at 777, so x becomes 640 - 400 = 240. The left and top limits win when both cannot be
    // met: 640 - 700 = -60 becomes 0.
    const Row rows[] = {
        {"inside stays", {188, 171, 400, 300}, {188, 171}},
        {"past the right edge", {377, 100, 400, 300}, {240, 100}},
        {"past the bottom", {100, 362, 400, 300}, {100, 212}},
        {"past both", {377, 362, 543, 379}, {97, 133}},
        {"above and left", {-30, -5, 400, 300}, {0, 0}},
        {"larger than the area keeps its title bar on it", {50, 50, 700, 600}, {0, 0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(keptInside(row.frame, area).topLeft(), row.kept) << row.name;

    // A form placed past the screen's edge opens wholly on it.
    const QRect screen = Form1->screen()->availableGeometry();
    QWidget window;
    window.resize(300, 200);
    // Only about 100 by 50 pixels of the 300 by 200 window would be on the screen at this place.
    placeWindow(window, screen.bottomRight() - QPoint(100, 50));
    window.show();
    // Polled because the window system may settle the frame only after show() has returned, and
    // the frame counts here, not just the contents.
    EXPECT_TRUE(eventually([&] { return screen.contains(window.frameGeometry()); }));
}

TEST(Dialogs, StandardDialogsSpeakTheSystemsLanguage)
{
    struct Row {
        const char* locale;
        const char* find;      ///< ours
        const char* findNext;  ///< ours
        const char* font;      ///< ours
        const char* black;     ///< ours: the first colour of the font dialog's list
        const char* printSetup; ///< ours
        const char* effects;   ///< Qt's, from its font dialog
        const char* cancel;    ///< Qt's, from every dialog
    };
    // en_GB expects the same texts as the C locale, and both Portuguese locales share theirs. The
    // literals are UTF-8, hence fromUtf8() in the comparisons.
    const Row rows[] = {
        {"C", "Find", "&Find Next", "Font", "Black", "Print Setup", "Effects", "Cancel"},
        {"en_GB", "Find", "&Find Next", "Font", "Black", "Print Setup", "Effects", "Cancel"},
        {"it_IT", "Trova", "&Trova successivo", "Carattere", "Nero", "Imposta stampante", "Effetti", "Annulla"},
        {"de_DE", "Suchen", "Weiter&suchen", "Schriftart", "Schwarz", "Druckeinrichtung", "Effekte", "Abbrechen"},
        {"fr_FR", "Rechercher", "&Suivant", "Police", "Noir", "Configuration de l'impression", "Effets", "Annuler"},
        {"es_ES", "Buscar", "Buscar &siguiente", "Fuente", "Negro", "Configurar impresión", "Efectos", "Cancelar"},
        {"pt_PT", "Localizar", "&Localizar seguinte", "Tipo de letra", "Preto", "Configurar impressão", "Efeitos",
         "Cancelar"},
        {"pt_BR", "Localizar", "&Localizar seguinte", "Tipo de letra", "Preto", "Configurar impressão", "Efeitos",
         "Cancelar"},
        {"nl_NL", "Zoeken", "&Volgende zoeken", "Lettertype", "Zwart", "Afdrukinstelling", "Effecten", "Annuleren"},
        {"pl_PL", "Znajdowanie", "Znajdź &następny", "Czcionka", "Czarny", "Ustawienia wydruku", "Efekty", "Anuluj"},
        {"ru_RU", "Найти", "Найти &далее", "Шрифт", "Черный", "Настройка печати", "Эффекты", "Отмена"},
        {"ja_JP", "検索", "次を検索(&F)", "フォント", "黒", "プリンターの設定", "文字飾り", "キャンセル"},
        {"zh_CN", "查找", "查找下一个(&F)", "字体", "黑色", "打印设置", "效果", "取消"},
    };
    QTemporaryDir folder;
    Printer()->selectOutputFile(folder.filePath(QStringLiteral("out.pdf")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        // Declared inside the loop body, so each language is undone before the next is loaded, and
        // before the dialogs below so that they are built in it.
        const Speaking speaking(row.locale);

        // A new find dialog for each pass, instead of Form1->FindDialog1, whose window may already
        // exist with texts of another language.
        TFindDialog findDialog(Form1);
        findDialog.Execute();
        QWidget* find = findDialog.window();
        EXPECT_EQ(find->windowTitle(), QString::fromUtf8(row.find));
        EXPECT_EQ(find->findChild<QPushButton*>(QStringLiteral("findNext"))->text(), QString::fromUtf8(row.findNext));
        EXPECT_EQ(find->findChild<QPushButton*>(QStringLiteral("cancel"))->text(), QString::fromUtf8(row.cancel));
        delete find;

        QString font, black, effects, cancel;
        answerNextModal([&](QWidget* dialog) {
            font = dialog->windowTitle();
            black = dialog->findChild<QComboBox*>(QStringLiteral("color"))->itemText(0);
            // Titles are joined with a bar after each, so the check below matches the first
            // group's whole title: "Effetti|" would not match a longer title that merely begins
            // with that word.
            for (auto* group : dialog->findChildren<QGroupBox*>())
                effects += group->title() + QLatin1Char('|');
            cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
            static_cast<QDialog*>(dialog)->reject();
        });
        Form1->Cambiafont1->Click();
        EXPECT_EQ(font, QString::fromUtf8(row.font));
        EXPECT_EQ(black, QString::fromUtf8(row.black));
        EXPECT_TRUE(effects.startsWith(QString::fromUtf8(row.effects) + QLatin1Char('|'))) << effects.toStdString();
        EXPECT_EQ(cancel, QString::fromUtf8(row.cancel));

        QString printSetup;
        answerNextModal([&](QWidget* dialog) {
            printSetup = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        });
        Form1->Anteprimadistampa1->Click();
        EXPECT_EQ(printSetup, QString::fromUtf8(row.printSetup)) << "the printer set-up window's title";

        // The program's own texts stay Italian, and the message box's English, whatever the language.
        EXPECT_EQ(Form1->Visualizza1->caption(), QStringLiteral("Visualizza"));
        QString caption, yes;
        answerNextModal([&](QWidget* box) {
            caption = box->windowTitle();
            // Looked up by object name and not by label, so the search works whatever text the
            // button shows.
            yes = box->findChild<QPushButton*>(QStringLiteral("Yes"))->text();
            static_cast<QDialog*>(box)->reject();
        });
        MessageDlg(QStringLiteral("Sovrascrivere il file esistente? x"), mtConfirmation, mbYes | mbNo);
        EXPECT_EQ(caption, QStringLiteral("Confirm"));
        EXPECT_EQ(yes, QStringLiteral("&Yes"));
    }
}
