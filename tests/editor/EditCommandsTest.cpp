/*
 * Runs the undo, refresh, select all, cut, copy and paste commands of Form1 from menu and toolbar,
 * and checks text, selection, focus and clipboard afterwards. The tests share one editor and the
 * application's clipboard, so a test that depends on clipboard contents puts them there itself
 * before the command. The paste tests feed captured LibreOffice data in several formats and look
 * at single words to see whether bold, italic and red arrived; the copy test then sends the
 * editor's own output through the same path.
 */
#include "ClipboardOffer.h"
#include "EmptyEditorTest.h"
#include "GuiTest.h"
#include "Rtf.h"
#include "TMainMenu.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "TSpeedButton.h"
#include "Unit1.h"

#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// The directory is a string macro joined to the literal at compile time. A file that cannot be
// opened fails the test but does not stop it: the caller goes on with empty bytes.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ZNS_TEST_DATA "/clipboard/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Picks a menu item with the mouse, through the menu bar and its menus.
void pickMenuItem(TMenuItem* menu, TMenuItem* item)
{
    QMenuBar* bar = Form1->MainMenu1;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->action()).center());
    QMenu* popup = menu->menu();
    // The item can be clicked only once the popup is on screen. A failed ASSERT here leaves just
    // this helper; the calling test carries on.
    ASSERT_TRUE(eventually([popup] { return popup->isVisible(); }));
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(item->action()).center());
    // Waits for the menu to close, since callers check the focus straight afterwards.
    ASSERT_TRUE(eventually([popup] { return !popup->isVisible(); }));
}

// Searches for the first match and returns the format at its end, that is, of the word's last
// letter. A word that is not found fails the test and gives a default format.
QTextCharFormat formatOf(const QString& word)
{
    QTextCursor cursor = Form1->RichEdit1->wholeDocument()->find(word);
    EXPECT_FALSE(cursor.isNull()) << word.toStdString();
    return cursor.charFormat();
}

class EditCommands : public EmptyEditorTest {};

} // namespace

TEST_F(EditCommands, UndoTakesBackATypedWordFromMenuAndToolbar)
{
    Form1->Annullaazione1->Click();
    EXPECT_TRUE(Form1->RichEdit1->wholeDocument()->isEmpty()) << "nothing to undo at start";
    // The same steps run once with the menu command and once with the toolbar button.
    for (auto undo : {std::function<void()>([] { Form1->Annullaazione1->Click(); }),
                      std::function<void()>([] { clickOn(Form1->SpeedButton5); })}) {
        // Set in one go rather than typed, so the undo has to stop at "first " and take back the
        // four typed letters as one step.
        Form1->RichEdit1->setPlainText(QStringLiteral("first "));
        // The word has to be typed after "first ", not in front of it.
        Form1->RichEdit1->moveCursor(QTextCursor::End);
        QTest::keyClicks(Form1->RichEdit1, QStringLiteral("word"));
        undo();
        EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("first ")) << "the whole word goes";
        EXPECT_EQ(QApplication::focusWidget(), Form1->RichEdit1);
    }
}

TEST_F(EditCommands, RefreshPaintsWhatWaitsAndNothingElse)
{
    // Sixty line breaks make 61 lines, enough for the view to scroll, so that a lost scroll
    // position can be noticed.
    Form1->RichEdit1->setPlainText(QString(60, QLatin1Char('\n')) + QStringLiteral("end"));
    Form1->RichEdit1->verticalScrollBar()->setValue(3);
    // Line breaks count two here, so this starts at the third line and covers two breaks.
    Form1->RichEdit1->select(2, 4);
    // What an earlier test left on its way, such as the activation a closed menu hands back,
    // is painted before the count starts.
    QTest::qWait(200);
    int paints = 0;
    // Watches the viewport's events and counts the paints. Returning false lets them through, so
    // the editor still paints normally.
    struct Counter : QObject {
        int* paints;
        bool eventFilter(QObject*, QEvent* event) override
        {
            *paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    counter.paints = &paints;
    Form1->RichEdit1->viewport()->installEventFilter(&counter);

    Form1->Aggiorna1->Click();
    EXPECT_EQ(paints, 0) << "nothing was waiting";
    // update() merely schedules a paint. The count is read without returning to the event loop, so
    // the command itself has to carry the paint out.
    Form1->RichEdit1->viewport()->update();
    Form1->Aggiorna1->Click();
    EXPECT_EQ(paints, 1) << "painted before the command returned";
    EXPECT_EQ(Form1->RichEdit1->verticalScrollBar()->value(), 3);
    EXPECT_EQ(Form1->RichEdit1->SelStart(), 2);
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 4);
    EXPECT_FALSE(Form1->RichEdit1->Modified());
    // The counter is a local object, so it is taken off the viewport before it goes out of scope.
    Form1->RichEdit1->viewport()->removeEventFilter(&counter);
}

TEST_F(EditCommands, SelectAllCutCopyAndPasteOnTheSelection)
{
    // The editor is still empty, and selecting everything in it gives an empty selection.
    Form1->Selezionatutto1->Click();
    EXPECT_EQ(Form1->RichEdit1->SelStart(), 0);
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 0);

    // A known text on the clipboard shows whether a copy or cut without a selection overwrites it.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    Form1->RichEdit1->setPlainText(QStringLiteral("one\ntwo"));
    clickOn(Form1->SpeedButton6); // Copy, nothing selected
    clickOn(Form1->SpeedButton8); // Cut, nothing selected
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("one\ntwo"));

    pickMenuItem(Form1->Modifica1, Form1->Selezionatutto1);
    // "one" is 3, the break 2 and "two" 3, which makes 8, while the copied text below holds a
    // single newline character.
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 8) << "the line break counts two";
    EXPECT_EQ(QApplication::focusWidget(), Form1->RichEdit1) << "the menu leaves the focus in the editor";
    pickMenuItem(Form1->Modifica1, Form1->Copia1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(Form1->RichEdit1->SelLength(), 8) << "Copy keeps the selection";
    EXPECT_EQ(QApplication::focusWidget(), Form1->RichEdit1);

    // By the same count "two" starts at 3 + 2 = 5.
    Form1->RichEdit1->select(5, 3);
    clickOn(Form1->SpeedButton8); // Cut "two"
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("one\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
    Form1->RichEdit1->select(0, 3);
    clickOn(Form1->SpeedButton7); // Paste over "one"
    EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("two\n"));
    EXPECT_EQ(QApplication::focusWidget(), Form1->RichEdit1);
}

TEST_F(EditCommands, PasteOfNothingUsableChangesNothing)
{
    // Three ways to have nothing to paste: an empty clipboard, an unknown format, and a text
    // format with no characters.
    for (auto fill : {std::function<void()>([] { QGuiApplication::clipboard()->clear(); }),
                      std::function<void()>([] { offer({{"application/x-unknown", "data"}}); }),
                      std::function<void()>([] { offer({{"text/plain", ""}}); })}) {
        fill();
        Form1->RichEdit1->setPlainText(QStringLiteral("stays"));
        // Selects "ta". Pasting an empty text over it would delete those letters, so both the text
        // and the selection are checked.
        Form1->RichEdit1->select(1, 2);
        clickOn(Form1->SpeedButton7);
        EXPECT_EQ(Form1->RichEdit1->toPlainText(), QStringLiteral("stays"));
        EXPECT_EQ(Form1->RichEdit1->SelStart(), 1);
        EXPECT_EQ(Form1->RichEdit1->SelLength(), 2);
    }
}

TEST_F(EditCommands, PastesWhatLibreOfficeOffersRtfFirstThenHtmlThenText)
{
    const QString twoParagraphs = QString::fromUtf8("Grassetto e corsivo caffè\nRosso seconda riga");
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> formats;
        // False for plain text, where the checks below demand that bold, italic and red are
        // absent.
        bool formatted;
    };
    const QByteArray rtf = fixture("libreoffice-bold-italic-red.rtf");
    const QByteArray html = fixture("libreoffice-bold-italic-red.html");
    const QByteArray text = fixture("libreoffice-bold-italic-red.txt");
    // The word "other" is a decoy: if a format of lower rank were used, the text check would fail.
    // In the third row RTF is added last, so it has to win by rank and not by its place in the
    // offer. In the fourth the RTF is unreadable and HTML must take over.
    const Row rows[] = {
        {"RTF as text/rtf", {{"text/rtf", rtf}}, true},
        {"RTF as text/richtext", {{"text/richtext", rtf}}, true},
        {"RTF before HTML and text", {{"text/html", "<b>other</b>"}, {"text/plain", "other"}, {"text/rtf", rtf}}, true},
        {"HTML when the RTF is no RTF", {{"text/rtf", "not rtf"}, {"text/html", html}, {"text/plain", "other"}}, true},
        {"HTML alone", {{"text/html", html}}, true},
        {"plain text", {{"text/plain", text}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* data = new QMimeData;
        for (const auto& [format, bytes] : row.formats)
            data->setData(QLatin1String(format), bytes);
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        // Old text that is fully selected has to vanish, which the check on the start of the text
        // confirms.
        Form1->RichEdit1->setPlainText(QStringLiteral("old"));
        Form1->Selezionatutto1->Click();
        clickOn(Form1->SpeedButton7);
        EXPECT_TRUE(Form1->RichEdit1->toPlainText().startsWith(twoParagraphs))
            << Form1->RichEdit1->toPlainText().toStdString();
        EXPECT_EQ(formatOf("Grassetto").fontWeight() >= QFont::Bold, row.formatted);
        EXPECT_EQ(formatOf("corsivo").fontItalic(), row.formatted);
        EXPECT_EQ(formatOf("Rosso").foreground().color() == QColor(Qt::red), row.formatted);
        // Holds in all rows: the formatting of the first paragraph must not spread into the
        // second.
        EXPECT_FALSE(formatOf("seconda").fontWeight() >= QFont::Bold);
    }
}

TEST_F(EditCommands, CopyOffersRtfHtmlAndTextThatPasteBackWithTheirFormatting)
{
    // Offers the RTF alone, so the formatted text now in the editor can have no other source.
    QGuiApplication::clipboard()->setMimeData([&] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), fixture("libreoffice-bold-italic-red.rtf"));
        return data;
    }());
    clickOn(Form1->SpeedButton7);
    Form1->Selezionatutto1->Click();
    clickOn(Form1->SpeedButton6);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    for (const char* format : {"text/rtf", "text/richtext", "application/rtf", "text/html", "text/plain"})
        EXPECT_TRUE(copied->hasFormat(QLatin1String(format))) << format;
    // The RTF is offered under several names, and these two must carry identical bytes.
    EXPECT_EQ(copied->data(QStringLiteral("text/rtf")), copied->data(QStringLiteral("application/rtf")));
    // Kept in a variable because the string_view passed to readRtf does not own the bytes it
    // points to.
    const QByteArray rtfBytes = copied->data(QStringLiteral("text/richtext"));
    const std::optional<rtf::Document> model = rtf::readRtf(std::string_view(rtfBytes.constData(), rtfBytes.size()));
    ASSERT_TRUE(model.has_value());
    // "Grassetto" has 9 letters, and position 0 in the next check is its first.
    EXPECT_EQ(QString::fromStdU16String(model->text).left(9), QStringLiteral("Grassetto"));
    EXPECT_TRUE(model->formatAt(0).bold);
    EXPECT_TRUE(copied->text().startsWith(QStringLiteral("Grassetto e corsivo")));
    EXPECT_TRUE(copied->html().contains(QStringLiteral("corsivo")));

    // Our own RTF, pasted into an empty editor, brings the formatting back.
    Form1->RichEdit1->setPlainText(QString());
    clickOn(Form1->SpeedButton7);
    EXPECT_TRUE(formatOf("Grassetto").fontWeight() >= QFont::Bold);
    EXPECT_TRUE(formatOf("corsivo").fontItalic());
    EXPECT_EQ(formatOf("Rosso").foreground().color(), QColor(Qt::red));
}
