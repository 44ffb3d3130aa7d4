// Documents of a size or shape that Qt's text engine cannot take as they come: lines too
// long to lay out, and large plain text from the clipboard. The ones that could hang or
// crash run in a child process with a time limit.

#include "index/PlainTextIndex.h"
#include "fonts/RaisedFonts.h"
#include "Rtf.h"
#include "bridge/RichTextBridge.h"
#include "ShownEditor.h"
#include "TRichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

namespace {

void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The processor time this process has used, in seconds: on a machine shared with other work
// a wall clock would time the others too.
double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

int longestBlock(const QTextDocument& document)
{
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &up);
}

// "casa mare " repeated: one line of words, as a log or minified data has it.
QByteArray oneLine(qsizetype bytes)
{
    QByteArray line;
    line.reserve(bytes);
    while (line.size() + 10 <= bytes)
        line += "casa mare ";
    return line;
}

// `count` lines of a numbered list, as a text file has them.
QByteArray numberedLines(int count)
{
    QByteArray lines;
    for (int line = 0; line < count; ++line)
        lines += "riga " + QByteArray::number(line) + " di un elenco\r\n";
    return lines;
}

// The text Find searches, read from the document again instead of kept up with its edits.
QString textReadAgain(const TRichEdit& editor)
{
    const QTextDocument& document = *editor.wholeDocument();
    const int length = document.characterCount() - 1;
    return PlainTextIndex(document.toRawText(), RichTextBridge::softBreaks(document, 0, length)).text();
}

class LargeDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(m_folder.isValid());
    }

    QString path(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(LargeDocuments, OverLongLineIsShownBrokenYetReadSearchedAndSavedWhole)
{
    // Three and a half engine lines of words, a short line, and a word-less long line.
    const QByteArray words = oneLine(RichTextBridge::kLongestLine * 7 / 2);
    const QByteArray letters(RichTextBridge::kLongestLine * 2 + 5, 'x');
    writeBytes(path("long.txt"), words + "\r\nshort\r\n" + letters);
    ShownEditor shown;
    TRichEdit& editor = shown.editor;
    editor.LoadFromFile(path("long.txt"));
    shown.settle();

    EXPECT_LE(longestBlock(*editor.wholeDocument()), RichTextBridge::kLongestLine);
    EXPECT_GT(editor.wholeDocument()->blockCount(), 6) << "the long lines are shown broken";
    for (QTextBlock block = editor.wholeDocument()->begin(); block.next().isValid(); block = block.next()) {
        if (block.text().startsWith(QLatin1String("casa")) && block.next().text().startsWith(QLatin1String("casa"))) {
            EXPECT_TRUE(block.text().endsWith(QLatin1Char(' '))) << "a line of words breaks after a space";
        }
    }

    const QString text = QString::fromLatin1(words + "\r\nshort\r\n" + letters);
    EXPECT_EQ(editor.Text(), text) << "the breaks made for display are no characters of the text";
    EXPECT_FALSE(editor.Modified());

    // A search finds words across the display breaks, and selects exactly them.
    for (int at : {0, RichTextBridge::kLongestLine - 3, RichTextBridge::kLongestLine * 3 - 2, int(words.size()) - 9}) {
        const QString needle = text.mid(at, 9);
        const int found = editor.findFirst(needle);
        ASSERT_GE(found, 0) << at;
        EXPECT_EQ(found, text.indexOf(needle)) << at;
        editor.select(found, int(needle.size()));
        EXPECT_EQ(editor.SelStart(), found);
        EXPECT_EQ(editor.SelLength(), needle.size());
        EXPECT_EQ(editor.wholeCursor().selectedText().remove(QChar::ParagraphSeparator), needle) << at;
    }
    const int late = editor.findFirst(QStringLiteral("short\r\nxxx"));
    EXPECT_EQ(late, words.size() + 2);

    // Saved, the lines are the file's lines again; copied, too.
    editor.SaveToFile(path("long.rtf"));
    QFile saved(path("long.rtf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = saved.readAll();
    const std::optional<rtf::Document> model = rtf::readRtf(std::string_view(rtfBytes.constData(), rtfBytes.size()));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->paragraphCount(), 3u);
    EXPECT_EQ(QString::fromStdU16String(model->text), QString::fromLatin1(words) + QChar::ParagraphSeparator
                                                          + QLatin1String("short") + QChar::ParagraphSeparator
                                                          + QString::fromLatin1(letters));
    editor.selectAll();
    editor.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    // Breaking a display line at its start with Enter adds one line break, where it was pressed.
    const int cut = editor.wholeDocument()->firstBlock().length() - 1;
    editor.setTextCursor(QTextCursor(editor.wholeDocument()->findBlockByNumber(1)));
    press(editor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    press(editor, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(editor.Text(), text.left(cut) + QLatin1String("\r\na") + text.mid(cut));
}

TEST_F(LargeDocuments, OverLongLineOfManyLooksIsShownInLinesOfFewerLooks)
{
    // One letter in each look, bold and slanted by turns: a paragraph short of the longest line
    // keeps all its looks in one line; a longer one is shown in lines of at most so many looks,
    // and is still one line of the text and of Save.
    const auto looks = [](int letters) {
        QByteArray rtf;
        for (int letter = 0; letter < letters; ++letter)
            rtf += letter % 2 ? "{\\i b}" : "{\\b a}";
        return rtf;
    };
    const auto letters = [](int count) {
        QString text;
        for (int letter = 0; letter < count; ++letter)
            text += letter % 2 ? QLatin1Char('b') : QLatin1Char('a');
        return text;
    };
    const int shortLength = RichTextBridge::kLongestLine - 96;
    const int longLength = RichTextBridge::kMostRunsInBrokenLine * 4 + 10;
    writeBytes(path("looks.rtf"), "{\\rtf1\\ansi " + looks(shortLength) + "\\par " + looks(longLength) + "}");
    ShownEditor shown;
    TRichEdit& editor = shown.editor;
    editor.LoadFromFile(path("looks.rtf"));
    shown.settle();

    const QTextDocument& document = *editor.wholeDocument();
    EXPECT_EQ(document.firstBlock().length() - 1, shortLength);
    int lines = 0;
    for (QTextBlock block = document.firstBlock().next(); block.isValid(); block = block.next()) {
        int runs = 0;
        for (QTextBlock::iterator run = block.begin(); !run.atEnd(); ++run)
            ++runs;
        EXPECT_LE(runs, RichTextBridge::kMostRunsInBrokenLine) << "display line " << lines;
        ++lines;
    }
    EXPECT_EQ(lines, 5);
    const QString text = letters(shortLength) + QLatin1String("\r\n") + letters(longLength);
    EXPECT_EQ(editor.Text(), text);

    editor.SaveToFile(path("looks-saved.rtf"));
    QFile saved(path("looks-saved.rtf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = saved.readAll();
    const std::optional<rtf::Document> model = rtf::readRtf(std::string_view(rtfBytes.constData(), rtfBytes.size()));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->paragraphCount(), 2u);
}

TEST_F(LargeDocuments, FileOfOneHugeLineOpensAndTakesKeysWithoutCrashing)
{
    // A line of 24 MB: Qt's line layout needs gigabytes for it, and from some size crashes.
    const QByteArray huge = oneLine(24 << 20);
    writeBytes(path("huge.txt"), huge);
    EXPECT_EXIT(
        {
            alarm(120);
            ShownEditor shown;
            shown.editor.LoadFromFile(path("huge.txt"));
            shown.settle();
            press(shown.editor, Qt::Key_End);
            press(shown.editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            shown.settle();
            press(shown.editor, Qt::Key_End, Qt::ControlModifier);
            press(shown.editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            shown.settle();
            const bool bounded = longestBlock(*shown.editor.wholeDocument()) <= RichTextBridge::kLongestLine;
            std::_Exit(bounded && shown.editor.Text().size() == huge.size() + 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LargeDocuments, PastingPlainTextCostsNoMoreThanOpeningIt)
{
    // Ordinary lines, 8 MB: the paste once took many times the open, and 60 MB never ended.
    QByteArray text;
    for (int line = 0; text.size() < (8 << 20); ++line)
        text += "riga " + QByteArray::number(line) + " di un testo qualunque, come un registro o un elenco\n";
    writeBytes(path("lines.txt"), text);
    EXPECT_EXIT(
        {
            alarm(120);
            double open = 0;
            {
                // Gone before the paste, so that its layout, finished in the background, is not timed there.
                ShownEditor shown;
                const double openStart = processorSeconds();
                shown.editor.LoadFromFile(path("lines.txt"));
                shown.settle();
                // Until the whole document is shown: its first screens show long before.
                shown.editor.wholeDocument();
                shown.settle();
                open = processorSeconds() - openStart;
            }

            ShownEditor pasted;
            TRichEdit& editor = pasted.editor;
            editor.setPlainText(QStringLiteral("prima\ndopo"));
            editor.setTextCursor(QTextCursor(editor.wholeDocument()->findBlockByNumber(1)));
            auto* data = new QMimeData;
            data->setText(QString::fromLatin1(text));
            QApplication::clipboard()->setMimeData(data);
            pasted.settle();
            const double pasteStart = processorSeconds();
            editor.paste();
            pasted.settle();
            const double paste = processorSeconds() - pasteStart;
            const QString lines = QString::fromLatin1(text).replace(u'\n', QLatin1String("\r\n"));
            const bool whole = editor.Text() == QLatin1String("prima\r\n") + lines + QLatin1String("dopo");

            // The caret goes after the pasted text, in view, once the text above it is laid out.
            const int end = editor.wholeDocument()->characterCount() - 1 - int(qstrlen("dopo"));
            while (editor.wholeCursor().position() != end)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            pasted.settle();
            const bool inView = editor.viewport()->rect().contains(editor.cursorRect().center());

            // A key pressed at once, before the layout got there, goes after the pasted text too.
            editor.setTextCursor(QTextCursor(editor.wholeDocument()));
            editor.paste();
            press(editor, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
            const bool typedAfter = editor.Text().startsWith(lines + QLatin1String("zprima\r\n"));

            std::fprintf(stderr, "open %.3f s, paste %.3f s of processor time; whole %d, in view %d, typed after %d\n",
                         open, paste, whole, inView, typedAfter);
            std::_Exit(whole && inView && typedAfter && paste <= 1.5 * open + 0.1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LargeDocuments, RemovingALargeDocumentWholeIsOneStepThatUndoBringsBack)
{
    // Formatted paragraphs, well past the size from which the removal sets the document aside.
    rtf::Document model;
    {
        rtf::DocumentBuilder builder(model);
        rtf::CharFormat plain;
        plain.fontName = "Liberation Serif";
        rtf::CharFormat bold = plain;
        bold.bold = true;
        bold.color = {200, 0, 0, false};
        for (int paragraph = 0; paragraph < 3000; ++paragraph) {
            for (int word = 0; word < 10; ++word) {
                builder.setCharFormat(word % 3 ? plain : bold);
                builder.appendAscii("parola ");
            }
            builder.endParagraph();
        }
    }
    struct Case {
        const char* behaviour;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool inDefaultDocument; ///< the document QTextEdit made itself, not one we filled
    };
    const Case cases[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, false},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, false},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, false},
        {"Delete in the document the editor started with", Qt::Key_Delete, Qt::NoModifier, true},
    };
    for (const Case& c : cases) {
        ShownEditor shown;
        TRichEdit& editor = shown.editor;
        if (c.inDefaultDocument) {
            QTextCursor cursor = editor.wholeCursor();
            RichTextBridge::insertDocument(cursor, model);
        } else {
            editor.setContent(model);
        }
        editor.setModified(false);
        const QString text = editor.Text();
        shown.settle();

        press(editor, Qt::Key_A, Qt::ControlModifier);
        press(editor, c.key, c.modifiers);
        shown.settle();
        EXPECT_TRUE(editor.wholeDocument()->isEmpty()) << c.behaviour;
        EXPECT_TRUE(editor.Modified()) << c.behaviour;
        if (c.key == Qt::Key_X) {
            EXPECT_EQ(QApplication::clipboard()->text(), QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")))
                << c.behaviour;
        }

        press(editor, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
        EXPECT_EQ(editor.Text(), QStringLiteral("y")) << c.behaviour;
        press(editor, Qt::Key_Z, Qt::ControlModifier);
        shown.settle();
        EXPECT_TRUE(editor.wholeDocument()->isEmpty()) << "first the typing goes: " << c.behaviour;
        press(editor, Qt::Key_Z, Qt::ControlModifier);
        shown.settle();
        EXPECT_EQ(editor.Text(), text) << c.behaviour;
        EXPECT_TRUE(editor.content().sameContent(model)) << "formats come back too: " << c.behaviour;
        EXPECT_FALSE(editor.Modified()) << "back where it was saved: " << c.behaviour;
        EXPECT_EQ(editor.SelStart(), 0) << c.behaviour;

        // The document shown again is the editor's as any other: it edits and undoes as before.
        press(editor, Qt::Key_End, Qt::ControlModifier);
        press(editor, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
        shown.settle();
        EXPECT_EQ(editor.Text(), text + QLatin1String("w")) << c.behaviour;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(editor.findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).size(), 1)
            << "the emptied one is gone: " << c.behaviour;
    }
}

TEST_F(LargeDocuments, CopyOffersWhatWasSelectedThoughItsFormatsAreMadeLater)
{
    // The formats are written only when a paste asks for them; by then the document has changed.
    ShownEditor shown;
    TRichEdit& editor = shown.editor;
    rtf::Document model;
    {
        rtf::DocumentBuilder builder(model);
        rtf::CharFormat bold;
        bold.bold = true;
        builder.setCharFormat(bold);
        builder.appendAscii("prima riga");
        builder.endParagraph();
        builder.appendAscii("seconda");
    }
    editor.setContent(model);
    editor.selectAll();
    editor.copy();
    press(editor, Qt::Key_Delete);
    press(editor, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    ASSERT_EQ(editor.Text(), QStringLiteral("z"));

    const QMimeData* offered = QApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->text(), QStringLiteral("prima riga\nseconda"));
    EXPECT_TRUE(offered->html().contains(QLatin1String("prima riga")));
    EXPECT_TRUE(offered->html().contains(QLatin1String("font-weight")));
    const QByteArray rtfBytes = offered->data(QStringLiteral("text/rtf"));
    const std::optional<rtf::Document> pasted = rtf::readRtf(std::string_view(rtfBytes.constData(), rtfBytes.size()));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->text, model.text);
    EXPECT_TRUE(pasted->formatAt(0).bold);
}

TEST_F(LargeDocuments, ThousandsOfSizesOpenAtOnceAndKeepTheirExactSizes)
{
    // Every size from 0.5 to 1,638 points in four weights and slants: 13,104 looks, each a
    // font engine of Qt's. Each new engine once cost a walk over all the others: minutes.
    QByteArray rtfBytes = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\n";
    for (const char* style : {"", "\\b", "\\i", "\\b\\i"})
        for (int size = 1; size <= 3276; ++size) {
            rtfBytes += "{\\plain\\fs" + QByteArray::number(size) + style + " x}";
            if (size % 64 == 0)
                rtfBytes += "\\par\n";
        }
    rtfBytes += "}";
    writeBytes(path("sizes.rtf"), rtfBytes);
    const rtf::Document file = rtf::readDocument(std::string_view(rtfBytes.constData(), rtfBytes.size()));
    const auto sizes = [](const rtf::Document& model) {
        std::vector<int> halfPoints;
        for (std::size_t at = 0; at < model.text.size(); ++at)
            if (model.text[at] == u'x')
                halfPoints.push_back(model.formatAt(at).halfPoints);
        return halfPoints;
    };
    ASSERT_EQ(sizes(file).size(), 4u * 3276u);

    // A child of its own, run afresh: the font engines of the tests before are not its.
    EXPECT_EXIT(
        {
            alarm(60);
            ShownEditor shown;
            TRichEdit& editor = shown.editor;
            editor.LoadFromFile(path("sizes.rtf"));
            shown.settle();
            press(editor, Qt::Key_End, Qt::ControlModifier);
            shown.settle();

            // Shown on a scale of a few dozen steps; the file's own sizes go on to the saved document.
            std::set<double> sizeSteps;
            for (QTextBlock block = editor.wholeDocument()->begin(); block.isValid(); block = block.next())
                for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                    sizeSteps.insert(fragment.fragment().charFormat().fontPointSize());
            const bool onScale = sizeSteps.size() <= 100;
            const bool exact = sizes(editor.content()) == sizes(file);

            // A size chosen for a run is its own, also the very step it was shown at: 15.5 points
            // shown at 16, then made 16.
            QTextCursor run(editor.wholeDocument());
            run.setPosition(30);
            run.setPosition(31, QTextCursor::KeepAnchor);
            const bool step = run.charFormat().fontPointSize() == 16.0;
            editor.setTextCursor(run);
            QFont chosen(QStringLiteral("Liberation Sans"));
            chosen.setPointSize(16);
            editor.setSelAttributes(chosen, QColor(), 0);
            const rtf::Document changed = editor.content();
            const bool chosenKept = changed.formatAt(30).halfPoints == 32 && changed.formatAt(29).halfPoints == 30;
            std::fprintf(stderr, "%zu sizes shown; exact %d; step %d; chosen %d\n", sizeSteps.size(), exact, step,
                         chosenKept);
            std::_Exit(onScale && exact && step && chosenKept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Raised and lowered text is drawn in a font two thirds of its format's whole size. The editor
// holds one such font per look its paragraphs show, so that Qt keeps its engine: one for each
// size, weight and slant, not one for each format, and none for text on the baseline.
TEST(RaisedFonts, HoldsOneFontPerRaisedLookOfTheParagraph)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    struct Look {
        double points;
        QTextCharFormat::VerticalAlignment vertical;
        bool bold;
        QColor colour;
    };
    for (const Look& look : {
             Look {12, QTextCharFormat::AlignNormal, false, Qt::black},    // not raised
             Look {12, QTextCharFormat::AlignSuperScript, false, Qt::black},
             Look {12, QTextCharFormat::AlignSubScript, false, Qt::black},  // the same font lowered
             Look {12, QTextCharFormat::AlignSuperScript, false, Qt::red},  // another format, the same font
             Look {12.2, QTextCharFormat::AlignSuperScript, false, Qt::black}, // Qt scales the whole size
             Look {20, QTextCharFormat::AlignSuperScript, false, Qt::black},
             Look {20, QTextCharFormat::AlignSuperScript, true, Qt::black},
         }) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{QStringLiteral("DejaVu Sans")});
        format.setFontPointSize(look.points);
        format.setVerticalAlignment(look.vertical);
        format.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
        format.setForeground(look.colour);
        cursor.insertText(QStringLiteral("x"), format);
    }
    RaisedFonts fonts;
    fonts.keep(document.firstBlock());
    EXPECT_EQ(fonts.size(), 3);
    fonts.keep(document.firstBlock());
    EXPECT_EQ(fonts.size(), 3);

    // Another document's paragraph: the fonts of the first are let go.
    QTextDocument plain;
    QTextCursor(&plain).insertText(QStringLiteral("plain"));
    fonts.keep(plain.firstBlock());
    EXPECT_EQ(fonts.size(), 0);
}

TEST_F(LargeDocuments, FindsTextFollowsEditsFarApart)
{
    // Long lines shown broken, then lines: edits at the end, the start, inside a broken line and
    // removals before what was typed; after each, the text Find searches is the text shown.
    const QByteArray words = oneLine(RichTextBridge::kLongestLine * 5);
    const QByteArray lines = numberedLines(3000);
    writeBytes(path("mixed.txt"), words + "\r\n" + lines + words);
    ShownEditor shown;
    TRichEdit& editor = shown.editor;
    editor.LoadFromFile(path("mixed.txt"));
    shown.settle();
    const auto whole = [&editor] { return textReadAgain(editor); };
    ASSERT_EQ(editor.Text(), whole());
    struct Edit {
        const char* where;
        int position; ///< in the document; -1 for its end
        int removed;
        const char* typed;
    };
    const Edit edits[] = {
        {"at the end", -1, 0, "fine"},
        {"at the start", 0, 0, "inizio"},
        {"inside the first broken line", RichTextBridge::kLongestLine * 2 + 7, 0, "dentro"},
        {"a removal before all of them", 2, 3, ""},
        {"near the end again", -1, 2, "ultimo"},
        {"in the lines", 30000, 5, "mezzo"},
    };
    for (const Edit& edit : edits) {
        QTextCursor cursor(editor.wholeDocument());
        if (edit.position < 0)
            cursor.movePosition(QTextCursor::End);
        else
            cursor.setPosition(edit.position);
        cursor.movePosition(edit.position < 0 ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter,
                            QTextCursor::KeepAnchor, edit.removed);
        cursor.insertText(QString::fromLatin1(edit.typed));
        if (edit.where == std::string("inside the first broken line"))
            continue; // gathered with the next one, read at once
        EXPECT_EQ(editor.Text(), whole()) << edit.where;
        if (*edit.typed) {
            EXPECT_GE(editor.findFirst(QString::fromLatin1(edit.typed)), 0) << edit.where;
        }
    }
}

TEST_F(LargeDocuments, TypingAtTheEdgeOfALongLineScrollsInStepsAndKeepsTheCaretShown)
{
    // Each scroll of the view draws every line shown again: typing on at the right edge, or
    // deleting back at the left one, moves the view on by steps, not by every character.
    writeBytes(path("lines.txt"), oneLine(600) + "\r\n" + oneLine(600) + "\r\n" + oneLine(600));
    ShownEditor shown;
    TRichEdit& editor = shown.editor;
    editor.LoadFromFile(path("lines.txt"));
    shown.settle();
    QScrollBar& bar = *editor.horizontalScrollBar();
    struct Case {
        const char* what;
        int key;
        const char* text;
        bool caretAtRightEdge; ///< else at the left edge
    };
    const Case cases[] = {
        {"typing at the right edge", Qt::Key_X, "x", true},
        {"Backspace at the left edge", Qt::Key_Backspace, "", false},
    };
    for (const Case& edgeCase : cases) {
        QTextCursor caret(editor.wholeDocument()->findBlockByNumber(1));
        caret.setPosition(caret.position() + 300);
        editor.setTextCursor(caret);
        bar.setValue(0);
        editor.ensureCursorVisible();
        if (!edgeCase.caretAtRightEdge)
            bar.setValue(editor.cursorRect().left() + bar.value());
        shown.settle();
        const int length = editor.wholeDocument()->characterCount();
        int scrolls = 0;
        for (int key = 0; key < 20; ++key) {
            const int before = bar.value();
            press(editor, edgeCase.key, Qt::NoModifier, QString::fromLatin1(edgeCase.text));
            shown.settle();
            scrolls += bar.value() != before;
            const QRect caretShown = editor.cursorRect();
            EXPECT_GE(caretShown.left(), 0) << edgeCase.what << ", key " << key;
            EXPECT_LE(caretShown.right(), editor.viewport()->width()) << edgeCase.what << ", key " << key;
        }
        EXPECT_EQ(editor.wholeDocument()->characterCount(), length + (edgeCase.caretAtRightEdge ? 20 : -20))
            << edgeCase.what;
        EXPECT_GE(scrolls, 1) << edgeCase.what;
        EXPECT_LE(scrolls, 3) << edgeCase.what;
    }
}

TEST_F(LargeDocuments, FindsTextFollowsManyEditsGatheredBetweenSearches)
{
    // Edits pile up between two searches: apart, beside one another, overlapping, removing
    // across several earlier ones, with paragraph ends typed and removed; the text Find searches
    // is then the text shown, also after more edits than are gathered one by one.
    const QByteArray lines = numberedLines(400);
    writeBytes(path("lines.txt"), lines);
    ShownEditor shown;
    TRichEdit& editor = shown.editor;
    editor.LoadFromFile(path("lines.txt"));
    shown.settle();
    const auto whole = [&editor] { return textReadAgain(editor); };
    ASSERT_EQ(editor.Text(), whole());
    std::mt19937 random(7);
    const QString typings[] = {QStringLiteral("x"), QStringLiteral("nuovo"), QStringLiteral("a\u2029b"), QString()};
    for (int round = 0; round < 12; ++round) {
        // A few edits, then many, some rounds more than are gathered apart.
        const int edits = round % 3 == 2 ? 90 : 1 + round;
        int near = int(random() % unsigned(editor.wholeDocument()->characterCount()));
        for (int edit = 0; edit < edits; ++edit) {
            const int length = editor.wholeDocument()->characterCount() - 1;
            // Half the edits beside the one before, half anywhere.
            int position = random() % 2 ? near + int(random() % 7) - 3 : int(random() % unsigned(length));
            position = std::clamp(position, 0, length);
            const int removed = std::min(int(random() % 4 == 0 ? random() % 40 : random() % 3), length - position);
            QTextCursor cursor(editor.wholeDocument());
            cursor.setPosition(position);
            cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
            cursor.insertText(typings[random() % std::size(typings)]);
            near = cursor.position();
        }
        ASSERT_EQ(editor.Text(), whole()) << "round " << round;
        EXPECT_GE(editor.findFirst(QStringLiteral("elenco")), 0);
    }
}

TEST_F(LargeDocuments, TypingInManyPlacesChangesTheDocumentOnlyByWhatIsTyped)
{
    // The paragraphs shown while typing keep their shaped glyphs, and give them back once many
    // places have been typed in: giving them back must not lay the document out again, which
    // would place every paragraph after each one again, nor leave more of them shaped.
    const QByteArray lines = numberedLines(3000);
    writeBytes(path("lines.txt"), lines);
    ShownEditor shown;
    TRichEdit& editor = shown.editor;
    editor.LoadFromFile(path("lines.txt"));
    shown.settle();
    int changes = 0;
    QObject::connect(editor.wholeDocument(), &QTextDocument::contentsChange, &editor, [&changes] { ++changes; });
    constexpr int kPlaces = 60;
    for (int place = 0; place < kPlaces; ++place) {
        editor.setTextCursor(QTextCursor(editor.wholeDocument()->findBlockByNumber(place * 50)));
        editor.ensureCursorVisible();
        shown.settle();
        press(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        shown.settle();
    }
    EXPECT_EQ(changes, kPlaces);
    // What the last paint left to give back.
    QApplication::processEvents();
    int shaped = 0;
    for (QTextBlock block = editor.wholeDocument()->begin(); block.isValid(); block = block.next())
        shaped += block.layout()->cacheEnabled();
    EXPECT_GT(shaped, 0);
    EXPECT_LE(shaped, 256);
    for (int place = 0; place < kPlaces; ++place)
        EXPECT_TRUE(editor.wholeDocument()->findBlockByNumber(place * 50).text().startsWith(u'x')) << place;
}
