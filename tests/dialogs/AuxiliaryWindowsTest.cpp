/*
 * Opens the exit window and the two about windows through the main form's menu items and checks
 * their layout, focus and ways of closing. A handler is queued with answerNextModal before the
 * menu click, runs while the window is up and has to close it so that the click can return. The
 * forms are shared and remember their place, size and focused button between showings, so tests
 * that move a window put it back before it closes.
 */
#include "GuiTest.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "TStaticText.h"
#include "Unit1.h"
#include "usci.h"
#include "zns.h"
#include "znsoff.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shows the exit window through the menu, lets `inside` act on it, and closes it with "No" unless closed already.
void withExitWindow(const std::function<void()>& inside)
{
    // The visibility check lets `inside` close the window by its own means; "No" is pressed only
    // when it is still up, since otherwise the click below would not return.
    answerNextModal([&](QWidget*) {
        inside();
        if (Form4->isVisible())
            Form4->BitBtn2->click();
    });
    Form1->Esci1->Click();
}

QStringList textsOf(TForm* form)
{
    QStringList texts;
    // Texts come in findChildren order, and the about-window test compares whole lists, so its
    // expected texts must stand in that same order.
    for (auto* text : form->findChildren<TStaticText*>())
        texts << text->text();
    return texts;
}

} // namespace

TEST(ExitWindow, LayoutAndFirstFocus)
{
    withExitWindow([] {
        EXPECT_EQ(Form4->windowTitle(), QStringLiteral("Uscire?"));
        EXPECT_EQ(Form4->pos(), QPoint(200, 108));
        EXPECT_EQ(Form4->StaticText1->text(), QStringLiteral("Sei sicuro di voler uscire?"));
        EXPECT_EQ(Form4->StaticText1->pos(), QPoint(16, 8));
        EXPECT_EQ(Form4->BitBtn1->geometry(), QRect(24, 48, 65, 25));
        EXPECT_EQ(Form4->BitBtn2->geometry(), QRect(120, 48, 65, 25));
        EXPECT_EQ(Form4->BitBtn1->text(), QStringLiteral("Si"));
        EXPECT_EQ(Form4->BitBtn2->text(), QStringLiteral("No"));
        EXPECT_EQ(Form4->BitBtn1->glyph().size(), QSize(16, 16));
        EXPECT_EQ(QApplication::focusWidget(), Form4->BitBtn1);
        // Passes when the main window is either disabled or inactive; one of the two is enough.
        EXPECT_FALSE(Form1->isEnabled() && Form1->isActiveWindow()) << "the main window takes no input";
        EXPECT_TRUE(QApplication::activeModalWidget() == Form4);
    });
}

TEST(ExitWindow, NoReturnsToTheEditorAndKeepsTheFocusedButton)
{
    // Focus starts in the editor so that the check after "No" can tell it came back there.
    Form1->RichEdit1->setFocus();
    QTest::keyClicks(Form1->RichEdit1, "testo");
    withExitWindow([] { clickOn(Form4->BitBtn2); });
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("testo"));
    // Polled, because focus may return to the editor a little after the modal window has closed.
    EXPECT_TRUE(eventually([] { return QApplication::focusWidget() == Form1->RichEdit1; }));

    // "No" kept the focus, so Enter now presses "No" again.
    withExitWindow([] {
        EXPECT_EQ(QApplication::focusWidget(), Form4->BitBtn2);
        QTest::keyClick(Form4->BitBtn2, Qt::Key_Return);
    });
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(Form1->isVisible());

    // Tab moves back to "Si" and the window keeps that for next time.
    withExitWindow([] {
        // Tab goes from the last button round to the first. Closing with Close() presses neither
        // button, so the focus stays on "Si" for the next showing to find.
        QTest::keyClick(Form4->BitBtn2, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Form4->BitBtn1);
        Form4->Close();
    });
    withExitWindow([] { EXPECT_EQ(QApplication::focusWidget(), Form4->BitBtn1); });
    Form1->Nuovo1->Click();
}

TEST(ExitWindow, EscapeAndCloseBox)
{
    withExitWindow([] {
        // Sent to the focused button, where a real key press would arrive, rather than to the
        // form.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(Form4->isVisible()) << "Escape does nothing";
        Form4->Close(); // the title bar's close button
        EXPECT_FALSE(Application->Terminated());
    });
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_TRUE(Form1->isVisible());
}

TEST(ExitWindow, KeepsPlaceAndSizeBetweenShowings)
{
    QSize firstSize;
    withExitWindow([&] {
        // Read while the window is up instead of being written as a number, so the restore at the
        // end fits whatever size the form has here.
        firstSize = Form4->size();
        Form4->move(300, 250);
        Form4->resize(260, 140);
    });
    withExitWindow([&] {
        EXPECT_EQ(Form4->pos(), QPoint(300, 250));
        EXPECT_EQ(Form4->size(), QSize(260, 140));
        // Closed at its first place and size, for whichever test comes next.
        Form4->move(200, 108);
        Form4->resize(firstSize);
    });
}

TEST(AboutWindows, ShowTheirTextsAndKeepTheirPlace)
{
    // `place` is the window's position, while `client` is the size of the client area alone,
    // without the frame.
    struct Case {
        TMenuItem* item;
        TForm* form;
        QString caption;
        QPoint place;
        QSize client;
        QStringList texts;
    };
    const Case cases[] = {
        {Form1->ZNS1, Form2, QStringLiteral("DIRadu"), {200, 108}, {213, 117},
         {" V.E.Dovudova", "http://example.com/", "e-mail:", "web page:", "diradu@example.com", "zns@example.org"}},
        {Form1->ZNSOffice1, Form3, QStringLiteral("ZNS Word"), {248, 143}, {161, 116},
         {"sviluppato da", "V.U.D.", "versione:", "data:", "1.4 beta", "13/02/2000", "by Vlad U. Dovudov"}},
    };
    for (const Case& c : cases) {
        answerNextModal([&](QWidget* modal) {
            EXPECT_EQ(modal, c.form);
            EXPECT_EQ(c.form->windowTitle(), c.caption);
            EXPECT_EQ(c.form->pos(), c.place);
            EXPECT_EQ(c.form->clientArea()->size(), c.client);
            EXPECT_EQ(textsOf(c.form), c.texts);
            // The form itself holds the focus, so the key presses below go to it and not to a
            // button.
            EXPECT_EQ(QApplication::focusWidget(), c.form) << "no control takes the focus";
            QTest::keyClick(c.form, Qt::Key_Escape);
            QTest::keyClick(c.form, Qt::Key_Return);
            EXPECT_TRUE(c.form->isVisible()) << "Enter and Escape leave it open";
            // Closed away from its first place: Form2 goes from (200, 108) to (240, 138), which is
            // where the second showing has to find it.
            c.form->move(c.place + QPoint(40, 30));
            c.form->Close();
        });
        c.item->Click();
        EXPECT_FALSE(c.form->isVisible());

        QPoint reopenedAt;
        answerNextModal([&](QWidget*) {
            // Recorded before the move back, then compared once the window has closed.
            reopenedAt = c.form->pos();
            c.form->move(c.place); // closed at its first place, for whichever test comes next
            c.form->Close();
        });
        c.item->Click();
        EXPECT_EQ(reopenedAt, c.place + QPoint(40, 30));
    }
}

TEST(AboutWindows, StaticTextSizesItselfToItsText)
{
    const QFontMetrics metrics(Form3->StaticText5->font());
    // The expected size is measured with the control's own font, so the test holds for whichever
    // font is installed; 4 pixels are added to the text in each direction.
    EXPECT_EQ(Form3->StaticText5->size(),
              QSize(metrics.horizontalAdvance(QStringLiteral("1.4 beta")) + 4, metrics.height() + 4));
}
