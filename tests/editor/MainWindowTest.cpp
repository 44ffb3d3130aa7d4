/*
 * Checks the main window as a user meets it: its state at the start, layout, menus, toolbar,
 * keyboard focus, failure box and exit question. Form1 is one window shared by the tests, so its
 * first state is copied into g_start by a test environment before any test runs. Tests that type
 * text, hide the toolbar or maximize the window undo that at their end, because others expect an
 * empty editor and the designed sizes. Modal windows are answered by a function handed to
 * answerNextModal before the step that opens them.
 */
#include "GuiTest.h"
#include "Exceptions.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TButton.h"
#include "TMainMenu.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "TSpeedButton.h"
#include "TToolBar.h"
#include "TToolButton.h"
#include "Unit1.h"
#include "usci.h"

#include <QAccessible>
#include <QMenu>
#include <QScrollBar>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Finds the widget by object name, which must exist. The rectangle is relative to the widget's
// parent, not to the screen.
QRect geometryOf(const char* name)
{
    return Form1->findChild<QWidget*>(QString::fromLatin1(name))->geometry();
}

// The program as it starts, seen before any test runs: the tests below change it, in
// whatever order they run.
struct StartState {
    QList<QWidget*> visibleWindows;
    QString title;
    QPoint place;
    TForm* mainForm = nullptr;
    QWidget* focus = nullptr;
    // These flags begin as the opposite of what the StartState test expects, so a snapshot that
    // was not taken fails there instead of passing by chance.
    bool documentEmpty = false;
    bool modified = true;
    bool toolBarVisible = false;
    bool toolBarChecked = false;
    bool horizontalScrollBar = true;
    bool verticalScrollBar = true;
};

// Written once, by the environment below, and read by the StartState test.
StartState g_start;

// GoogleTest calls SetUp of an environment before the first test, also when the tests are
// shuffled. Form1 and Application must therefore exist before the tests are started.
class StartStateSeen : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The values are matched to StartState's members by position. Several neighbours are
        // bools, so a swapped pair would compile and check the wrong thing.
        g_start = {visibleWindows(),
                   Form1->windowTitle(),
                   Form1->pos(),
                   Application->MainForm(),
                   QApplication::focusWidget(),
                   Form1->RichEdit1->wholeDocument()->isEmpty(),
                   Form1->RichEdit1->Modified(),
                   Form1->ToolBar1->isVisible(),
                   Form1->Barrastrumenti1->checked(),
                   Form1->RichEdit1->horizontalScrollBar()->isVisible(),
                   Form1->RichEdit1->verticalScrollBar()->isVisible()};
    }
};

// The initialiser registers the environment before main() runs. GoogleTest owns the object from
// then on and deletes it; the variable exists just to make the call happen.
[[maybe_unused]] ::testing::Environment* const g_startStateSeen =
    ::testing::AddGlobalTestEnvironment(new StartStateSeen);

// Makes the main window the active one with the keyboard in the editor, as a click on it
// would: a test before may have left no window active.
void focusTheEditor()
{
    Form1->activateWindow();
    Form1->RichEdit1->setFocus();
    // Activation is reported by the window system later, so the focus is waited for and not read
    // at once.
    EXPECT_TRUE(eventually([] { return QApplication::focusWidget() == Form1->RichEdit1; }));
}

} // namespace

TEST(MainWindow, StartState)
{
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(g_start.visibleWindows.size(), 1);
    EXPECT_EQ(g_start.visibleWindows.front(), Form1);
    EXPECT_EQ(g_start.title, QStringLiteral("ZNS Word 1.4"));
    EXPECT_EQ(g_start.place, QPoint(188, 171));
    EXPECT_EQ(g_start.mainForm, Form1);
    EXPECT_EQ(g_start.focus, Form1->RichEdit1);
    EXPECT_TRUE(g_start.documentEmpty);
    EXPECT_FALSE(g_start.modified);
    EXPECT_TRUE(g_start.toolBarVisible);
    EXPECT_TRUE(g_start.toolBarChecked);
    EXPECT_FALSE(g_start.horizontalScrollBar);
    EXPECT_FALSE(g_start.verticalScrollBar);
}

TEST(MainWindow, LayoutMatchesTheDesign)
{
    EXPECT_EQ(Form1->clientArea()->size(), QSize(533, 329));
    struct Expected {
        const char* name;
        QRect geometry;
    };
    // The toolbar's controls touch: each starts where the one before ends, as in 25 + 24 = 49 and
    // 74 + 23 = 97, with the two ToolButtons as gaps of 8. The editor (48 + 281) and the exit
    // button (304 + 25) both end at 329, the bottom of the client area, so a change of one size
    // usually means changing its neighbours here.
    const Expected controls[] = {
        {"ToolBar1", {0, 0, 533, 33}},       {"RichEdit1", {96, 48, 433, 281}},
        {"Button2", {0, 304, 89, 25}},       {"SpeedButton1", {0, 2, 25, 25}},
        {"SpeedButton2", {25, 2, 24, 25}},   {"SpeedButton3", {49, 2, 25, 25}},
        {"SpeedButton4", {74, 2, 23, 25}},   {"ToolButton1", {97, 2, 8, 25}},
        {"SpeedButton5", {105, 2, 25, 25}},  {"SpeedButton6", {130, 2, 25, 25}},
        {"SpeedButton7", {155, 2, 25, 25}},  {"SpeedButton8", {180, 2, 25, 25}},
        {"ToolButton2", {205, 2, 8, 25}},    {"SpeedButton9", {213, 2, 25, 25}},
        {"SpeedButton10", {238, 2, 25, 25}},
    };
    for (const Expected& control : controls)
        EXPECT_EQ(geometryOf(control.name), control.geometry) << control.name;
    EXPECT_EQ(Form1->Button2->text(), QStringLiteral("Esci"));
    // The buttons carry a picture and no text, so the glyph is the whole of what they show.
    for (auto* button : Form1->ToolBar1->findChildren<TSpeedButton*>()) {
        EXPECT_FALSE(button->glyph().isNull()) << button->objectName().toStdString();
        EXPECT_EQ(button->glyph().size(), QSize(16, 16));
        EXPECT_TRUE(button->text().isEmpty());
    }
}

TEST(MainWindow, MenusCarryTheirCaptionsWithoutShortcuts)
{
    const QStringList bar = {"File", "Modifica", "Visualizza", "About"};
    // The captions are gathered and compared as one list, so a missing, extra or moved entry fails
    // as well as a wrong one.
    QStringList shown;
    for (QAction* action : Form1->MainMenu1->actions())
        shown << action->text();
    EXPECT_EQ(shown, bar);

    const std::pair<TMenuItem*, QStringList> menus[] = {
        {Form1->File1, {"Nuovo", "Apri", "Salva", "Stampa", "Esci"}},
        {Form1->Modifica1, {"Annulla azione", "Aggiorna", "Taglia", "Copia", "Incolla", "Seleziona tutto"}},
        {Form1->Visualizza1, {"Cambia font", "Colori", "Anteprima di stampa", "Barra strumenti"}},
        {Form1->Colori1, {"Sfondo", "Testo"}},
        {Form1->About1, {"ZNS", "ZNS Word"}},
    };
    // Colori1 is looked at twice: as an entry of Visualizza1 and, with its own menu, for the two
    // entries inside it.
    for (const auto& [item, captions] : menus) {
        QStringList items;
        for (QAction* action : item->menu()->actions()) {
            items << action->text();
            EXPECT_TRUE(action->shortcut().isEmpty());
            // In Qt an ampersand in a caption makes the next letter an Alt mnemonic, so its
            // absence is what keeps Alt from opening a menu.
            EXPECT_FALSE(action->text().contains(QLatin1Char('&')));
            EXPECT_TRUE(action->isEnabled());
            EXPECT_FALSE(action->isSeparator());
        }
        EXPECT_EQ(items, captions);
    }
}

TEST(MainWindow, AltWithALetterDoesNothingToTheDocument)
{
    Form1->RichEdit1->setFocus();
    Form1->RichEdit1->wholeDocument()->setPlainText(QStringLiteral("uno due"));
    // With the whole text selected, one key that got through as typing would replace everything,
    // so the damage could not be missed.
    Form1->RichEdit1->selectAll();
    // F, M, V and A are the first letters of the four menus, where a mnemonic would be most
    // likely; X and 1 belong to none of them.
    for (Qt::Key key : {Qt::Key_F, Qt::Key_M, Qt::Key_V, Qt::Key_A, Qt::Key_X, Qt::Key_1}) {
        QTest::keyClick(Form1->RichEdit1, key, Qt::AltModifier);
        QTest::keyClick(Form1->RichEdit1, key, Qt::AltModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("uno due"));
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 7) << "the selection stays";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opened";
    // Shows that the keys do reach the editor: the same letter without Alt replaces the selected
    // text.
    QTest::keyClick(Form1->RichEdit1, Qt::Key_F);
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("f")) << "without Alt the letter is typed";
    // New empties the document, which also lets the last check show that F10 typed nothing.
    clickOn(Form1->SpeedButton1);

    QTest::keyClick(Form1->RichEdit1, Qt::Key_F10);
    EXPECT_TRUE(eventually([] { return QApplication::activePopupWidget() == Form1->File1->menu(); }))
        << "F10 opens the first menu";
    // An open popup would take the keys and clicks of the next test. The pointer is tested because
    // a failed EXPECT does not stop the test.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_TRUE(Form1->RichEdit1->wholeDocument()->isEmpty());
}

TEST(MainWindow, PictureButtonsHaveAccessibleNamesAndNoHint)
{
    // The names are the captions of the matching menu entries, except "Trova", which no menu has.
    const std::pair<TSpeedButton*, const char*> buttons[] = {
        {Form1->SpeedButton1, "Nuovo"},   {Form1->SpeedButton2, "Apri"},           {Form1->SpeedButton3, "Salva"},
        {Form1->SpeedButton4, "Stampa"},  {Form1->SpeedButton5, "Annulla azione"}, {Form1->SpeedButton6, "Copia"},
        {Form1->SpeedButton7, "Incolla"}, {Form1->SpeedButton8, "Taglia"},         {Form1->SpeedButton9, "Cambia font"},
        {Form1->SpeedButton10, "Trova"},
    };
    // Collects the descriptions seen so far, so that two buttons with the same one fail.
    QStringList descriptions;
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(name));
        const QString description = accessible->text(QAccessible::Description);
        EXPECT_FALSE(description.isEmpty());
        EXPECT_FALSE(descriptions.contains(description)) << "each says what it does";
        descriptions << description;
        EXPECT_TRUE(button->toolTip().isEmpty()) << "the buttons have no hint";
        // The press action is what lets assistive software use a button that Tab does not reach.
        EXPECT_TRUE(accessible->actionInterface() && accessible->actionInterface()->actionNames().contains(
                                                         QAccessibleActionInterface::pressAction()));
    }
    EXPECT_EQ(Form1->SpeedButton1->accessibleDescription(), QStringLiteral("Svuota il documento per scriverne uno nuovo"));
}

// The editor must be empty at the start, since the test tells from the empty text that Tab
// inserted nothing. With two stops in the ring, Tab and Backtab from the editor both lead to
// Button2.
TEST(MainWindow, TabMovesBetweenEditorAndExitButtonOnly)
{
    focusTheEditor();
    QTest::keyClick(Form1->RichEdit1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button2);
    EXPECT_TRUE(Form1->RichEdit1->toPlainText().isEmpty()) << "Tab inserts nothing";
    QTest::keyClick(Form1->Button2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form1->RichEdit1);
    QTest::keyClick(Form1->RichEdit1, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Button2);
    Form1->RichEdit1->setFocus();
}

// The selection has to survive the click on Copy; a button that took the focus would show in the
// checks after either click.
TEST(MainWindow, ToolbarClickLeavesFocusAndSelectionInEditor)
{
    focusTheEditor();
    QTest::keyClicks(Form1->RichEdit1, "abc");
    Form1->RichEdit1->selectAll();
    clickOn(Form1->SpeedButton6); // Copy
    EXPECT_EQ(QApplication::focusWidget(), Form1->RichEdit1);
    EXPECT_TRUE(Form1->RichEdit1->wholeCursor().hasSelection());
    clickOn(Form1->SpeedButton1); // New
    EXPECT_EQ(QApplication::focusWidget(), Form1->RichEdit1);
    EXPECT_TRUE(Form1->RichEdit1->wholeDocument()->isEmpty());
}

TEST(MainWindow, TypingAWideLineDoesNotWrap)
{
    Form1->RichEdit1->setFocus();
    // 200 letters w are far wider than the 433 pixels of the editor, so wrapping would give more
    // than one line.
    QTest::keyClicks(Form1->RichEdit1, QString(200, QLatin1Char('w')));
    // Lets the layout and the scroll bar catch up with the typing before they are read.
    QApplication::processEvents();
    EXPECT_EQ(Form1->RichEdit1->wholeDocument()->lineCount(), 1);
    EXPECT_TRUE(Form1->RichEdit1->horizontalScrollBar()->isVisible());
    // Empties the document again for the tests that expect it so.
    Form1->Nuovo1->Click();
}

TEST(MainWindow, ToolbarToggleMovesNothingElse)
{
    Form1->Barrastrumenti1->Click();
    EXPECT_FALSE(Form1->ToolBar1->isVisible());
    EXPECT_FALSE(Form1->Barrastrumenti1->checked());
    EXPECT_EQ(geometryOf("RichEdit1"), QRect(96, 48, 433, 281));
    EXPECT_EQ(geometryOf("Button2"), QRect(0, 304, 89, 25));
    // The second click is both a check and the way back to a visible toolbar.
    Form1->Barrastrumenti1->Click();
    EXPECT_TRUE(Form1->ToolBar1->isVisible());
    EXPECT_TRUE(Form1->Barrastrumenti1->checked());
}

TEST(MainWindow, MaximizingWidensTheToolbarAlone)
{
    Form1->showMaximized();
    // The window manager resizes the window some time after the request, so the size is polled.
    QTRY_VERIFY(Form1->clientArea()->width() > 533);
    EXPECT_EQ(geometryOf("ToolBar1").width(), Form1->clientArea()->width());
    EXPECT_EQ(geometryOf("RichEdit1"), QRect(96, 48, 433, 281));
    EXPECT_EQ(geometryOf("Button2"), QRect(0, 304, 89, 25));
    Form1->showNormal();
    // Waits for the designed size to return, since later layout checks depend on it.
    QTRY_COMPARE(Form1->clientArea()->size(), QSize(533, 329));
    EXPECT_EQ(geometryOf("ToolBar1").width(), 533);
}

TEST(MainWindow, FailureInAHandlerShowsTheFailureBoxAndGoesOn)
{
    focusTheEditor();
    QString text, caption, button;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The function fills the locals by reference while the box is open. If an ASSERT inside fails,
    // it leaves the function alone, and the values still empty fail the checks at the end.
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        ASSERT_EQ(box->buttons().size(), 1);
        button = box->buttons().front()->text();
        // Pressing the button closes the box, which lets dispatch() return.
        box->buttons().front()->click();
    });
    bool afterFailure = false;
    // dispatch() catches what the handler throws and shows it. The throw skips the rest of the
    // handler, so afterFailure stays false, and the box adds a full stop to the message.
    Application->dispatch([&] {
        throw EFOpenError(QStringLiteral("Cannot open file /nowhere/a"));
        afterFailure = true;
    });
    EXPECT_FALSE(afterFailure);
    EXPECT_EQ(text, QStringLiteral("Cannot open file /nowhere/a."));
    EXPECT_EQ(caption, QStringLiteral("ZNS Word"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(button, QStringLiteral("OK"));
    EXPECT_TRUE(Form1->isVisible());
}

TEST(MainWindow, SilentAbortShowsNothing)
{
    bool boxShown = false;
    // If a box did appear it would be noted and closed, so the test would fail and not hang.
    answerNextModal([&](QWidget* modal) { boxShown = true; modal->close(); }, 300);
    Application->dispatch([] { throw EAbort(QString()); });
    // Longer than the 300 given above, so the prepared answer has had its time before boxShown is
    // read and goes out of scope.
    QTest::qWait(400);
    EXPECT_FALSE(boxShown);
}

TEST(MainWindow, ExitShowsTheConfirmationFromMenuAndButton)
{
    focusTheEditor();
    // Three ways to the same question: the menu entry, a click on the button, and Return with the
    // focus on the button.
    const std::function<void()> triggers[] = {
        [] { Form1->Esci1->Click(); },
        [] { clickOn(Form1->Button2); },
        [] {
            Form1->Button2->setFocus();
            QTest::keyClick(Form1->Button2, Qt::Key_Return);
        },
    };
    for (const auto& trigger : triggers) {
        bool shown = false;
        answerNextModal([&](QWidget* modal) {
            shown = modal == Form4;
            // Answering "No" closes Form4 and leaves the program running, so the next trigger can
            // be tried.
            clickOn(Form4->BitBtn2); // "No"
        });
        trigger();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(Form4->isVisible());
        EXPECT_TRUE(Form1->isVisible());
        EXPECT_FALSE(Application->Terminated());
    }
    // The last trigger left the focus on the exit button.
    Form1->RichEdit1->setFocus();
}
