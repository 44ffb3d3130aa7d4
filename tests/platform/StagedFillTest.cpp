// A large file shown in two stages: its first screens at once, the whole document when built.
// Whatever the user does meanwhile must find the whole document, never its first screens, and
// must not freeze the window: it is held, and done in order once the whole document is shown.
// A key that needs the layout of text not laid out yet waits for it in the same way.

#include "layout/QtLayoutPacer.h"
#include "bridge/RichTextBridge.h"
#include "Rtf.h"
#include "large/StagedFill.h"
#include "large/Thresholds.h"
#include "TRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &up);
}

// Until the editor has done what the user asked of it; a hang ends the child at its alarm.
void settle(TRichEdit& editor)
{
    while (editor.busy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::string header()
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation Sans;}}"
           "{\\colortbl;\\red200\\green0\\blue0;}\n";
}

// Paragraphs of words in changing formats, numbered so that no two are alike.
std::string paragraphs(int first, int count)
{
    std::string body;
    for (int paragraph = first; paragraph < first + count; ++paragraph) {
        body += "\\pard\\li" + std::to_string(paragraph % 4 * 360) + " ";
        for (int word = 0; word < 8; ++word)
            body += word % 3 ? "parola " : "{\\b\\cf1\\f1 grassetto" + std::to_string(paragraph) + "} ";
        body += "\\par\n";
    }
    return body;
}

// A table of `rows` rows of two cells, each holding a paragraph of `letters` letters.
std::string table(int rows, std::size_t letters)
{
    std::string body;
    for (int row = 0; row < rows; ++row) {
        body += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl ";
        for (int cell = 0; cell < 2; ++cell)
            body += std::string(letters, char('a' + (row + cell) % 26)) + "\\cell ";
        body += "\\row\n";
    }
    return body + "\\pard ";
}

rtf::Document read(const std::string& rtfText)
{
    return rtf::readDocument(rtfText);
}

QString plainOf(const rtf::Document& model)
{
    QTextDocument document;
    RichTextBridge::fillDocument(document, model);
    return document.toPlainText();
}

class StagedOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(m_folder.isValid());
    }

    QString path(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    void writeBytes(const std::string& bytes) const
    {
        QFile file(path("large.rtf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
    }

    QTemporaryDir m_folder;
};

} // namespace

// Each action on a freshly opened large file, while its document is still being built; true
// when every one found the whole document.
bool actionsFindTheWholeDocument(const QString& file, const QString& saved, const rtf::Document& model,
                                 const QString& whole)
{
    struct Case {
        const char* action;
        std::function<bool(TRichEdit&)> doneAndChecked;
    };
    const Case cases[] = {
        {"a key typed at the start goes before the whole text, and its undo is the only step",
         [&](TRichEdit& editor) {
             press(editor, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
             // Held, not waited for: the key returns while the fill goes on.
             const bool held = editor.filling();
             settle(editor);
             const bool typed = held && editor.Text() == QLatin1String("z") + whole && editor.Modified();
             press(editor, Qt::Key_Z, Qt::ControlModifier);
             return typed && editor.Text() == whole && !editor.wholeDocument()->isUndoAvailable();
         }},
        {"Save writes the whole document",
         [&](TRichEdit& editor) {
             editor.SaveToFile(saved);
             QFile written(saved);
             if (!written.open(QIODevice::ReadOnly))
                 return false;
             const QByteArray bytes = written.readAll();
             return rtf::readDocument(std::string_view(bytes.constData(), std::size_t(bytes.size())))
                 .sameContent(model);
         }},
        {"Ctrl+End goes to the end of the whole text",
         [&](TRichEdit& editor) {
             press(editor, Qt::Key_End, Qt::ControlModifier);
             settle(editor);
             return editor.wholeCursor().position() == editor.wholeDocument()->characterCount() - 1;
         }},
        {"keys, Ctrl+End and a key after it, typed during the fill, are done in their order on the whole",
         [&](TRichEdit& editor) {
             press(editor, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             press(editor, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
             press(editor, Qt::Key_End, Qt::ControlModifier);
             press(editor, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
             // Nothing reached the first screens' document meanwhile.
             const bool held = editor.filling() && !static_cast<QTextEdit&>(editor).document()->isModified();
             settle(editor);
             const QString text = editor.Text();
             // The text Find searches, read on the fill's thread, follows the edits at both ends.
             const QString shown = editor.wholeDocument()->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
             return held && text.size() == whole.size() + 3 && text.startsWith(QLatin1String("ab") + whole.left(100))
                 && text.endsWith(whole.right(100) + QLatin1String("c")) && text == shown
                 && editor.wholeCursor().atEnd();
         }},
        {"Ctrl+A selects the whole text",
         [&](TRichEdit& editor) {
             press(editor, Qt::Key_A, Qt::ControlModifier);
             settle(editor);
             return editor.SelStart() == 0 && editor.SelLength() == whole.size();
         }},
        {"left alone, the whole document comes unmodified, with nothing to undo, and the "
         "selection made in the first screens stays",
         [&](TRichEdit& editor) {
             QTextCursor selection(static_cast<QTextEdit&>(editor).document());
             selection.setPosition(20);
             selection.setPosition(30, QTextCursor::KeepAnchor);
             editor.setTextCursor(selection);
             while (editor.filling())
                 QApplication::processEvents(QEventLoop::WaitForMoreEvents);
             return !editor.Modified() && !editor.wholeDocument()->isUndoAvailable() && editor.Text() == whole
                 && editor.content().sameContent(model) && editor.SelStart() == 20 && editor.SelLength() == 10;
         }},
    };
    bool passed = true;
    for (const Case& c : cases) {
        TRichEdit editor;
        editor.resize(533, 300);
        editor.show();
        editor.setFocus();
        QApplication::processEvents();
        editor.LoadFromFile(file);
        const bool staged = editor.filling()
            && static_cast<QTextEdit&>(editor).document()->characterCount() < whole.size() / 4;
        editor.viewport()->repaint();
        const bool checked = c.doneAndChecked(editor);
        if (!staged || !checked) {
            std::fprintf(stderr, "%s: staged %d, checked %d\n", c.action, staged, checked);
            passed = false;
        }
    }
    // An editor closed during its fill goes without the whole document, and without harm.
    for (int closed = 0; closed < 3; ++closed) {
        auto* editor = new TRichEdit;
        editor->show();
        editor->LoadFromFile(file);
        if (!editor->filling()) {
            std::fprintf(stderr, "closed during the fill: not staged\n");
            passed = false;
        }
        QApplication::processEvents();
        delete editor;
    }
    return passed;
}

// `letters` letters, bold and slanted by turns, a paragraph end after every `line` of them.
std::string looksByTurns(std::size_t letters, std::size_t line = 0)
{
    std::string rtfText;
    for (std::size_t letter = 0; letter < letters; ++letter) {
        rtfText += letter % 2 ? "{\\i b}" : "{\\b a}";
        if (line != 0 && letter % line == line - 1)
            rtfText += "\\par ";
    }
    return rtfText;
}

TEST(FirstScreens, AreTheStartOfTheWholeDocumentWithWholeTablesOnly)
{
    constexpr std::size_t screens = Thresholds::kFirstScreens;
    struct Case {
        const char* shape;
        std::string rtfText;
        std::size_t tables;   ///< tables the first screens hold
        std::size_t shortest; ///< characters they hold at least
        std::size_t longest;  ///< and at most
    };
    const Case cases[] = {
        {"paragraphs", header() + paragraphs(0, 2000) + "}", 0, screens, screens + 200},
        {"one long line", header() + std::string(20 * screens, 'x') + "}", 0, 4 * screens, 4 * screens},
        {"one line of a look per letter", header() + looksByTurns(3 * screens) + "}", 0, Thresholds::kFirstScreensRuns,
         Thresholds::kFirstScreensRuns},
        {"paragraphs of a look per letter", header() + looksByTurns(3 * screens, 100) + "}", 0,
         Thresholds::kFirstScreensRuns - 101, Thresholds::kFirstScreensRuns + 101},
        {"a small table early", header() + paragraphs(0, 3) + table(2, 10) + paragraphs(3, 2000) + "}", 1, screens,
         screens + 200},
        {"a table across the cut", header() + paragraphs(0, 3) + table(40, screens / 40) + paragraphs(3, 200) + "}", 0,
         1, 1000},
        {"a table at the start across the cut", header() + table(40, screens / 40) + paragraphs(0, 200) + "}", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const rtf::Document whole = read(c.rtfText);
        ASSERT_GE(whole.text.size(), 2 * screens) << c.shape;
        const rtf::Document first = StagedFill::firstScreens(whole);
        EXPECT_EQ(first.tables.size(), c.tables) << c.shape;
        EXPECT_GE(first.text.size(), c.shortest) << c.shape;
        EXPECT_LE(first.text.size(), c.longest) << c.shape;
        EXPECT_EQ(whole.text.compare(0, first.text.size(), first.text), 0) << c.shape;
        EXPECT_EQ(first.paragraphs.size(),
                  std::size_t(std::count(first.text.begin(), first.text.end(), rtf::kParagraphEnd)) + 1)
            << c.shape;
        // Shown, they are the start of the whole document shown: a caret placed in them is
        // at the same place in the whole.
        const QString shownFirst = plainOf(first);
        const QString shownWhole = plainOf(whole);
        EXPECT_TRUE(shownWhole.startsWith(shownFirst)) << c.shape;
    }
}

TEST(FirstScreens, AreWorthShowingForLongOrManyFormattedDocuments)
{
    // Qt's cost of a document grows with its characters and with its formats.
    // Each size under three looks: a file's sizes go up to 3,276 half points.
    std::string manyFormats = header();
    for (const char* look : {"", "\\b", "\\i"})
        for (int size = 1; size <= 3000; ++size)
            manyFormats += "{\\fs" + std::to_string(size) + look + " x}";
    const struct {
        const char* shape;
        std::string rtfText;
        bool worth;
    } cases[] = {
        {"a short letter", header() + paragraphs(0, 20) + "}", false},
        {"a long report", header() + paragraphs(0, 6000) + "}", true},
        {"a short line of a look per letter", header() + looksByTurns(Thresholds::kStagedFromFormats) + "}", false},
        {"a short line of a size and look per letter", manyFormats + "}", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StagedFill::worthStaging(read(c.rtfText)), c.worth) << c.shape;
}

TEST_F(StagedOpen, WhatIsDoneDuringTheFillFindsTheWholeDocument)
{
    const std::string rtfText = header() + paragraphs(0, 6000) + "}";
    writeBytes(rtfText);
    const rtf::Document model = read(rtfText);
    ASSERT_TRUE(StagedFill::worthStaging(model));
    QString whole = QString::fromStdU16String(model.text);
    whole.replace(QChar(rtf::kParagraphEnd), QLatin1String("\r\n"));

    EXPECT_EXIT(
        {
            alarm(120);
            std::_Exit(actionsFindTheWholeDocument(path("large.rtf"), path("saved.rtf"), model, whole) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Ctrl+End on a large document just shown, before Qt's own steps have laid it out: the key is
// held while the layout is brought to the end in slices, the event loop turning between them,
// and a key typed meanwhile comes after it.
bool ctrlEndWaitsForTheLayoutInSlices(const rtf::Document& model, int length)
{
    TRichEdit editor;
    editor.resize(533, 300);
    editor.show();
    editor.setFocus();
    QApplication::processEvents();
    editor.setContent(model);
    const QTextBlock last = editor.wholeDocument()->lastBlock();
    const bool notLaidOut = last.layout()->lineCount() == 0;
    int turns = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&turns] { ++turns; });
    counter.start(0);
    press(editor, Qt::Key_End, Qt::ControlModifier);
    press(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    const bool held = editor.busy() && editor.wholeCursor().position() == 0 && !editor.Modified();
    settle(editor);
    const QString text = editor.Text();
    const bool done = editor.wholeCursor().atEnd() && text.size() == length + 1 && text.endsWith(QLatin1Char('x'))
        && editor.wholeDocument()->lastBlock().layout()->lineCount() > 0;
    if (!notLaidOut || !held || turns < 2 || !done) {
        std::fprintf(stderr, "not laid out %d, held %d, turns %d, done %d\n", notLaidOut, held, turns, done);
        return false;
    }
    return true;
}

TEST(LayoutCatchUp, CtrlEndWaitsForTheLayoutInSlicesAndWhatWasTypedFollows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const rtf::Document model = read(header() + paragraphs(0, 6000) + "}");
    QString whole = QString::fromStdU16String(model.text);
    whole.replace(QChar(rtf::kParagraphEnd), QLatin1String("\r\n"));
    EXPECT_EXIT(
        {
            alarm(120);
            std::_Exit(ctrlEndWaitsForTheLayoutInSlices(model, int(whole.size())) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A document shown and left alone is laid out by Qt between events. Qt's own steps double up
// to 200,000 characters; answered here, they stay at Qt's smallest all the way, and the layout
// they reach the end with is the one Qt makes in one go.
bool layoutBetweenEventsStaysInSmallSteps(const rtf::Document& model)
{
    const auto showWith = [&model](TRichEdit& editor) {
        editor.resize(533, 300);
        editor.show();
        QApplication::processEvents();
        editor.setContent(model);
    };
    TRichEdit editor;
    showWith(editor);
    QTextDocument& document = *editor.wholeDocument();
    const QTextBlock last = document.lastBlock();
    const auto reached = [&document, &last] { return QtLayoutPacer::firstNotLaidOut(document, last).position(); };
    QTimer wake;
    wake.start(50);
    while (reached() < document.characterCount() / 2)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Halfway, Qt's own step would be 128,000 characters or more.
    const int before = reached();
    const bool stepped = QtLayoutPacer::step(document);
    const int step = reached() - before;
    while (!QtLayoutPacer::laidOut(last))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QRectF paced = document.documentLayout()->blockBoundingRect(last);
    const QSizeF pacedSize = document.documentLayout()->documentSize();

    TRichEdit direct;
    showWith(direct);
    const QSizeF directSize = direct.wholeDocument()->documentLayout()->documentSize();
    const QRectF directLast = direct.wholeDocument()->documentLayout()->blockBoundingRect(direct.wholeDocument()->lastBlock());
    if (!stepped || step <= 0 || step > 50000 || paced != directLast || pacedSize != directSize) {
        std::fprintf(stderr, "stepped %d by %d characters; last paragraph at %g,%g (%gx%g) against %g,%g (%gx%g)\n",
                     stepped, step, paced.x(), paced.y(), paced.width(), paced.height(), directLast.x(), directLast.y(),
                     directLast.width(), directLast.height());
        return false;
    }
    return true;
}

TEST(LayoutCatchUp, TheLayoutBetweenEventsGoesInSmallStepsToQtsOwnResult)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const rtf::Document model = read(header() + paragraphs(0, 8000) + "}");
    EXPECT_EXIT(
        {
            alarm(120);
            std::_Exit(layoutBetweenEventsStaysInSmallSteps(model) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A staged open gives the model's text and runs back to the system as the fill passes them, so
// the file must be large enough for that to happen many times over; the whole document shown
// must still be the one a direct fill of the same file makes, character for character and run
// for run.
bool stagedFillIsTheDirectOne(const QString& file, const rtf::Document& model)
{
    QTextDocument direct;
    RichTextBridge::fillDocument(direct, model);
    const rtf::Document expected = RichTextBridge::toModel(direct);

    TRichEdit editor;
    editor.resize(533, 300);
    editor.show();
    QApplication::processEvents();
    editor.LoadFromFile(file);
    const bool staged = editor.filling();
    settle(editor);
    const rtf::Document shown = editor.content();
    const bool same = shown.text == expected.text && shown.runs == expected.runs
        && shown.charFormats == expected.charFormats && shown.paragraphs == expected.paragraphs
        && shown.paragraphFormats == expected.paragraphFormats;
    if (!staged || !same) {
        std::fprintf(stderr, "staged %d, characters %zu against %zu, runs %zu against %zu\n", staged,
                     shown.text.size(), expected.text.size(), shown.runs.size(), expected.runs.size());
        return false;
    }
    return true;
}

TEST_F(StagedOpen, AFillThatGivesTheModelBackAsItGoesShowsWhatADirectFillShows)
{
    const std::string rtfText = header() + paragraphs(0, 40000) + "}";
    writeBytes(rtfText);
    const rtf::Document model = read(rtfText);
    // Several megabytes of text and of runs: each is given back in many steps.
    ASSERT_GT(model.text.size() * sizeof(char16_t), std::size_t(4) << 20);
    ASSERT_GT(model.runs.size() * sizeof(rtf::FormatRun), std::size_t(3) << 20);

    EXPECT_EXIT(
        {
            alarm(180);
            std::_Exit(stagedFillIsTheDirectOne(path("large.rtf"), model) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
