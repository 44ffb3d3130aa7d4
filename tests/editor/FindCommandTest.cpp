/*
 * Drives the Find command as a person would, through the toolbar button SpeedButton10 and the
 * dialog's own controls, and reads the outcome from the selection in RichEdit1. The main form and
 * its find dialog are shared by the tests, so the fixture closes the dialog and resets its text
 * and options before each one. A search starts from the top of the document, whatever the caret,
 * and opening the dialog with a remembered text searches at once. Positions count a line break as
 * two characters. Changes of the active window are waited for, since the window system reports
 * them later.
 */
#include "GuiTest.h"
#include "TFindDialog.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "TSpeedButton.h"
#include "Unit1.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Asks the dialog for its window at each call, so callers keep no pointer from an earlier showing.
// The dialog should have been opened first.
QWidget* findWindow()
{
    return Form1->FindDialog1->window();
}

// Looks a control up by object name and type. ASSERT_NE cannot be used in a function that returns
// a value, so a missing control is reported by name here, before the caller uses the pointer.
template <typename T>
T* findControl(const char* name)
{
    auto* control = findWindow()->findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Types `text` into the dialog's search field in place of what it held, as a person does.
void typeSearchText(const QString& text)
{
    auto* field = findControl<QLineEdit>("findText");
    field->selectAll();
    // The old text is deleted before typing, so that an empty `text` also leaves the field empty.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Clicks a check box or radio button on its indicator, at its left end.
void tick(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Does nothing when the dialog is closed, so SetUp, TearDown and the row loop can call it at any
// time.
void closeFindDialog()
{
    if (Form1->FindDialog1->isOpen())
        clickOn(findControl<QPushButton>("cancel"));
}

class FindCommand : public ::testing::Test {
protected:
    // The dialog keeps its text and options from one showing to the next; each test starts
    // from those of the first showing.
    void SetUp() override
    {
        // The dialog is closed first, so that the text and options set next are the ones its next
        // opening starts from.
        closeFindDialog();
        Form1->FindDialog1->FindText.clear();
        // Assigning the single flag also drops whole word and match case if an earlier test left
        // them set.
        Form1->FindDialog1->Options = TFindDialog::frDown;
        Form1->RichEdit1->setPlainText(QString());
        Form1->activateWindow();
        Form1->RichEdit1->setFocus();
    }
    void TearDown() override { closeFindDialog(); }

    // The selection before a search, to tell "unchanged" from "selected".
    static void placeCaret(int position) { Form1->RichEdit1->select(position, 0); }
};

} // namespace

TEST_F(FindCommand, FirstClickOpensAnEmptyDialogAndChangesNothing)
{
    Form1->RichEdit1->setPlainText(QStringLiteral("some text"));
    // Position 4 is neither the start nor the end, so a caret moved by the click would show.
    placeCaret(4);
    clickOn(Form1->SpeedButton10);
    ASSERT_TRUE(Form1->FindDialog1->isOpen());
    EXPECT_TRUE(findControl<QLineEdit>("findText")->text().isEmpty());
    EXPECT_EQ(findControl<QLineEdit>("findText")->maxLength(), 255);
    EXPECT_TRUE(findControl<QRadioButton>("down")->isChecked());
    EXPECT_FALSE(findControl<QCheckBox>("wholeWord")->isChecked());
    EXPECT_FALSE(findControl<QCheckBox>("matchCase")->isChecked());
    EXPECT_FALSE(findControl<QPushButton>("findNext")->isEnabled()) << "nothing to find yet";
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("some text"));
    EXPECT_EQ(Form1->RichEdit1->SelStart(), 4);
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 0);
    EXPECT_FALSE(Form1->RichEdit1->Modified());
}

TEST_F(FindCommand, SelectsTheFirstExactOccurrenceFromTheStart)
{
    // As long as the search field allows, which the first test checks to be 255.
    const QString longText(255, QLatin1Char('k'));
    struct Row {
        const char* name;
        QString document;
        QString search;
        const char* option; ///< a box or radio button to set first, or null
        int start;          ///< -1: not found, the selection stays
        int length;
    };
    // Starts count a line break as two: "first" takes 5 + 2 and "second" 6 + 2, so "third" is at
    // 15 and not at 13. In the row of 255 characters the document holds 256 times k after "ab", so
    // a search text cut short would show as a smaller length.
    const Row rows[] = {
        {"at the very start", "Hello world", "Hello", nullptr, 0, 5},
        {"two occurrences give the first", "cat and cat", "cat", nullptr, 0, 3},
        {"lower case misses the capital", "Word word", "word", nullptr, 5, 4},
        {"match case changes nothing", "Word word", "word", "matchCase", 5, 4},
        {"whole word still finds inside a word", "barbecue bar", "bar", "wholeWord", 0, 3},
        {"direction up still searches downwards from the start", "one two one", "one", "up", 0, 3},
        {"a later line, breaks counting two", "first\nsecond\nthird line", "third", nullptr, 15, 5},
        {"255 characters are used whole", "ab" + longText + "k", longText, nullptr, 2, 255},
        {"not found leaves the selection", "abc", "zzz", nullptr, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        closeFindDialog();
        Form1->FindDialog1->Options = TFindDialog::frDown;
        Form1->RichEdit1->setPlainText(row.document);
        // With the caret at 1, a search that began at the caret would miss the matches expected at
        // 0.
        placeCaret(1);
        // From the second row on this click already searches, with the text of the row before. The
        // last row relies on its place: the 255 letters before it do not occur in "abc", so the
        // caret is still at 1 when "zzz" is searched.
        clickOn(Form1->SpeedButton10);
        ASSERT_TRUE(Form1->FindDialog1->isOpen());
        typeSearchText(row.search);
        if (row.option) {
            tick(findControl<QAbstractButton>(row.option));
            // Makes sure the click on the indicator took effect; otherwise the row would pass
            // without its option.
            ASSERT_TRUE(findControl<QAbstractButton>(row.option)->isChecked());
        }
        // The second press must give the same result as the first: in "cat and cat" it selects 0
        // again and does not go on to 8.
        for (int press = 0; press < 2; ++press) {
            clickOn(findControl<QPushButton>("findNext"));
            if (row.start < 0) {
                EXPECT_EQ(Form1->RichEdit1->SelStart(), 1);
                EXPECT_EQ(Form1->RichEdit1->SelLength(), 0);
                EXPECT_TRUE(eventually([] { return QApplication::activeWindow() == findWindow(); }));
                EXPECT_EQ(QApplication::focusWidget()->window(), findWindow()) << "focus stays in the dialog";
                continue;
            }
            EXPECT_EQ(Form1->RichEdit1->SelStart(), row.start);
            EXPECT_EQ(Form1->RichEdit1->SelLength(), row.length);
            // Text() has two characters for a line break, as the selection numbers do. The check
            // after it reads the same selection through the Qt cursor, which does its own
            // counting.
            EXPECT_EQ(Form1->RichEdit1->Text().mid(row.start, row.length), row.search);
            EXPECT_EQ(Form1->RichEdit1->wholeCursor().selectedText(), row.search);
            EXPECT_TRUE(eventually([] { return QApplication::activeWindow() == Form1; }));
            EXPECT_EQ(QApplication::focusWidget(), Form1->RichEdit1);
            EXPECT_TRUE(Form1->FindDialog1->isOpen()) << "the dialog stays open";
            // A successful search hands the focus to the editor, so the dialog is made active
            // again for the second press.
            findWindow()->activateWindow();
            eventually([] { return QApplication::activeWindow() == findWindow(); });
        }
        EXPECT_EQ(Form1->FindDialog1->FindText, row.search);
    }
}

TEST_F(FindCommand, EnterInTheFieldFindsAndAnEmptyTextFindsNothing)
{
    Form1->RichEdit1->setPlainText(QStringLiteral("alpha beta"));
    clickOn(Form1->SpeedButton10);
    typeSearchText(QStringLiteral("beta"));
    QTest::keyClick(findControl<QLineEdit>("findText"), Qt::Key_Return);
    // "alpha" and the space take positions 0 to 5, so "beta" starts at 6.
    EXPECT_EQ(Form1->RichEdit1->SelStart(), 6);
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 4);

    closeFindDialog();
    // With the remembered text gone, reopening has nothing to search for and the caret stays at 2.
    // Had "beta" been kept, the click would have selected it.
    Form1->FindDialog1->FindText.clear();
    placeCaret(2);
    clickOn(Form1->SpeedButton10);
    EXPECT_EQ(Form1->RichEdit1->SelStart(), 2);
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 0);
    EXPECT_TRUE(Form1->FindDialog1->isOpen());
}

TEST_F(FindCommand, ReopeningAfterCloseSearchesAtOnceWithTheLastTextAndPlace)
{
    Form1->RichEdit1->setPlainText(QStringLiteral("one\ntwo\nthree"));
    clickOn(Form1->SpeedButton10);
    const QRect screen = findWindow()->screen()->geometry();
    // Half of the free width goes to the left, but a third of the free height goes above.
    EXPECT_EQ(findWindow()->x(), (screen.width() - findWindow()->width()) / 2) << "first placed centred";
    EXPECT_EQ(findWindow()->y(), (screen.height() - findWindow()->height()) / 3);
    // Kept so that the end of the test can put the window back.
    const QPoint first = findWindow()->pos();
    typeSearchText(QStringLiteral("three"));
    tick(findControl<QCheckBox>("matchCase"));
    clickOn(findControl<QPushButton>("findNext"));
    findWindow()->move(40, 50);
    QTest::keyClick(findControl<QLineEdit>("findText"), Qt::Key_Escape);
    ASSERT_FALSE(Form1->FindDialog1->isOpen());

    Form1->activateWindow();
    Form1->RichEdit1->setFocus();
    // Removes the selection of the first search, so that the one found below must come from the
    // reopening.
    placeCaret(0);
    clickOn(Form1->SpeedButton10);
    ASSERT_TRUE(Form1->FindDialog1->isOpen());
    EXPECT_EQ(findControl<QLineEdit>("findText")->text(), QStringLiteral("three"));
    EXPECT_TRUE(findControl<QCheckBox>("matchCase")->isChecked());
    EXPECT_EQ(findWindow()->pos(), QPoint(40, 50));
    // "one" and "two" take 3 + 2 each with their breaks, so "three" starts at 10.
    EXPECT_EQ(Form1->RichEdit1->SelStart(), 10);
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 5);
    EXPECT_TRUE(eventually([] { return QApplication::focusWidget() == Form1->RichEdit1; }));

    // The toolbar button while the dialog is open only brings it to the front and searches again.
    placeCaret(0);
    // Compared after the click to show that the open window is used again and not replaced.
    const QWidget* window = findWindow();
    clickOn(Form1->SpeedButton10);
    EXPECT_EQ(findWindow(), window);
    EXPECT_EQ(Form1->RichEdit1->SelStart(), 10);

    // Closed where it first opened, so that it opens there again whichever test comes next.
    findWindow()->move(first);
}

TEST_F(FindCommand, AModalWindowDisablesTheOpenDialog)
{
    Form1->RichEdit1->setPlainText(QStringLiteral("text to find"));
    clickOn(Form1->SpeedButton10);
    typeSearchText(QStringLiteral("find"));
    // Leaves nothing selected, so that any selection seen later comes from a click on the find
    // button.
    placeCaret(0);
    bool blocked = false;
    answerNextModal([&](QWidget* modal) {
        // A person clicking the find button while the colour dialog is up.
        auto* findNext = findControl<QPushButton>("findNext");
        // The click is sent to the QWindow, because QTest delivers a click on a widget straight to
        // it, past the block that a modal window sets.
        QWindow* window = findWindow()->windowHandle();
        const QPoint centre = findNext->mapTo(findWindow(), findNext->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
        // Read while the colour dialog is still up; rejecting it then lets Click() below return.
        blocked = Form1->RichEdit1->SelLength() == 0;
        qobject_cast<QDialog*>(modal)->reject();
    });
    Form1->Sfondo1->Click();
    EXPECT_TRUE(blocked);
    // Without a modal window the same click finds.
    QWindow* window = findWindow()->windowHandle();
    auto* findNext = findControl<QPushButton>("findNext");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, findNext->mapTo(findWindow(), findNext->rect().center()));
    // "text " takes 5 characters and "to " 3, so "find" starts at 8.
    EXPECT_EQ(Form1->RichEdit1->SelStart(), 8);
}
