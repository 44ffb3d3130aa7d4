// The layout of large documents that lays out only what is shown: once whole, every paragraph
// stands where Qt's layout puts it, whatever was laid out first and whatever was edited.

#include "Rtf.h"
#include "bridge/RichTextBridge.h"
#include "layout/OnDemandLayout.h"
#include "TRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// Each call parses the RTF anew, so two calls with the same bytes give two separate documents with
// equal text, one for Qt's layout and one for the layout under test.
std::unique_ptr<QTextDocument> documentOf(const QByteArray& rtf)
{
    auto document = std::make_unique<QTextDocument>();
    // The view carries an explicit size, so the text is not measured by a terminating zero. It
    // points into the byte array, which outlives the call.
    RichTextBridge::fillDocument(*document, rtf::readDocument(std::string_view(rtf.constData(), std::size_t(rtf.size()))));
    return document;
}

// The page as the editor sets it: lines unwrapped (no width), or wrapped at a width.
void setPage(QTextDocument& document, qreal width)
{
    // The option is copied, changed and set back whole, so that the document's other text options,
    // such as tab stops, stay as they were.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(width == 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // A height of -1 means no page breaks: the document is one endless page and paragraph places
    // simply add up downwards.
    document.setPageSize(QSizeF(width, -1));
}

// The document takes ownership of the layout and deletes the one it had, so the returned pointer
// must not be deleted and lives no longer than the document keeps it.
OnDemandLayout* onDemandLayoutOn(QTextDocument& document)
{
    auto* layout = new OnDemandLayout(&document);
    document.setDocumentLayout(layout);
    return layout;
}

// Paints one area of the document at one pixel per unit, through whatever layout the document has,
// so that two layouts can be compared by their images.
QImage drawn(QTextDocument& document, const QRectF& area, int selectionStart, int selectionEnd, int caret)
{
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Moves the area's top left corner to the image's origin, while the clip and the drawing stay
    // in document coordinates.
    painter.translate(-area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = area;
    context.cursorPosition = caret;
    QAbstractTextDocumentLayout::Selection selection;
    selection.cursor = QTextCursor(&document);
    selection.cursor.setPosition(selectionStart);
    // Keeping the anchor turns the second move into a selection from start to end; a plain move
    // would leave nothing selected to paint.
    selection.cursor.setPosition(selectionEnd, QTextCursor::KeepAnchor);
    selection.format.setBackground(Qt::darkBlue);
    selection.format.setForeground(Qt::white);
    context.selections.append(selection);
    document.documentLayout()->draw(&painter, context);
    return image;
}

// Compares the shown layout of `shown` with Qt's of `qt`, the same text: the places of every
// paragraph and line, the size, what a point hits, and the pixels drawn.
void expectSameLayout(QTextDocument& qt, QTextDocument& shown, const std::string& name)
{
    // A null here means the document is no longer on the on-demand layout, and the comparison
    // would set Qt's layout against itself. An ASSERT in this helper leaves the helper, not the
    // calling test.
    ASSERT_TRUE(OnDemandLayout::of(&shown)) << name;
    // Until everything is laid out, sizes and places can rest on estimates, so the comparison has
    // to begin with the whole.
    OnDemandLayout::of(&shown)->finish();
    QAbstractTextDocumentLayout* theirs = qt.documentLayout();
    QAbstractTextDocumentLayout* ours = shown.documentLayout();
    // Equal counts let the loop below step through both documents together without running off the
    // end of one.
    ASSERT_EQ(qt.blockCount(), shown.blockCount()) << name;
    EXPECT_EQ(theirs->documentSize(), ours->documentSize()) << name;
    QTextBlock mine = shown.begin();
    for (QTextBlock block = qt.begin(); block.isValid(); block = block.next(), mine = mine.next()) {
        ASSERT_EQ(theirs->blockBoundingRect(block), ours->blockBoundingRect(mine)) << name << " paragraph " << block.blockNumber();
        const QTextLayout* a = block.layout();
        const QTextLayout* b = mine.layout();
        ASSERT_EQ(a->lineCount(), b->lineCount()) << name << " paragraph " << block.blockNumber();
        for (int i = 0; i < a->lineCount(); ++i)
            ASSERT_EQ(a->lineAt(i).naturalTextRect(), b->lineAt(i).naturalTextRect()) << name << " paragraph " << block.blockNumber();
    }
    const QSizeF size = theirs->documentSize();
    // The grid starts above the text and ends below it, with x from left of the margin to right of
    // the widest line. The step of 7.3 makes points fall at varying heights within lines. Fuzzy
    // hits give a nearest position, exact ones can miss, so both are asked.
    for (qreal y = -5; y < size.height() + 10; y += 7.3)
        for (qreal x : {-3.0, 2.0, 40.5, 133.0, size.width() + 4})
            for (Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit})
                ASSERT_EQ(theirs->hitTest(QPointF(x, y), accuracy), ours->hitTest(QPointF(x, y), accuracy))
                    << name << " at " << x << ", " << y;
    // The character count includes the final paragraph separator, so one less is the last position
    // a cursor can take.
    const int length = qt.characterCount() - 1;
    const QRectF area(0, 0, 700, std::min<qreal>(size.height(), 900));
    // The caret falls inside the selection: with a length of 300 the selection runs from 60 to 150
    // and the caret stands at 100. One image thus checks text, selection colours and caret.
    EXPECT_TRUE(drawn(qt, area, length / 5, length / 2, length / 3) == drawn(shown, area, length / 5, length / 2, length / 3))
        << name;
}

// Paragraphs of every look the reader gives: spacing, indents, alignments, line spacings,
// lists, raised text, tabs, breaks of line and a picture.
const char* const kLooks = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}{\f1 DejaVu Sans Mono;}}
{\colortbl;\red200\green0\blue0;\red230\green230\blue250;}
\pard\sb240\sa120 Primo paragrafo con spazio sopra e sotto.\par
\pard\li720\fi-360 Rientro sporgente\tab con una tabulazione.\par
\pard\qc Centrato\par\pard\qr A destra\par\pard\qj Giustificato su una riga sola.\par
\pard\sl480\slmult1 Interlinea doppia\line seconda riga della stessa.\par
\pard\sl-400\slmult0 Interlinea esatta\par\pard\sl600\slmult0 Interlinea minima\par
\pard\cbpat2 Sfondo colorato\par
\pard{\pntext 1.\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}\fi-360\li720 Elenco uno\par
{\pntext 2.\tab}Elenco due\par
\pard{\fs48 Grande} e {\super alto}{\sub basso} {\f1 mono}\par
\pard\par\pard{\cf1 Rosso} in fondo.\par
{\pict\pngblip\picw4\pich4\picwgoal240\pichgoal240
89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c6338212707470cc47100b16310413b4b63820000000049454e44ae426082}\par
})";

} // namespace

// Builds a pair of documents from each source and compares them unwrapped and at a width of 300.
// The sources are the sample above and the RTF files of the test data folder.
TEST(OnDemandLayout, LaysOutEveryParagraphWhereQtsLayoutDoes)
{
    std::vector<std::pair<std::string, QByteArray>> sources = {{"looks", QByteArray(kLooks)}};
    const std::filesystem::path folder = std::filesystem::path(ZNS_TEST_DATA) / "realworld";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".rtf")
            continue;
        QFile file(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        sources.emplace_back(entry.path().filename().string(), file.readAll());
    }
    int compared = 0;
    for (const auto& [name, rtf] : sources) {
        const auto qt = documentOf(rtf);
        // A child frame, such as a table, makes the on-demand layout give way to Qt's, so there
        // would be nothing to compare.
        if (!qt->rootFrame()->childFrames().isEmpty())
            continue;
        for (qreal width : {0.0, 300.0}) {
            // A fresh document for each width, so that the layout under test starts with nothing
            // laid out; the Qt document is reused and just gets the new page.
            const auto shown = documentOf(rtf);
            onDemandLayoutOn(*shown);
            setPage(*qt, width);
            setPage(*shown, width);
            expectSameLayout(*qt, *shown, name + (width == 0 ? " unwrapped" : " wrapped"));
        }
        // Counts sources, not widths, so a file compared at both widths adds one.
        ++compared;
    }
    // Most of the real files have no table.
    EXPECT_GT(compared, 100);
}

// Edits a document of which little is laid out, then compares it with a copy that Qt lays out from
// the final text. Places remembered from before an edit would show up as differences.
TEST(OnDemandLayout, StaysWhereQtsLayoutIsThroughEdits)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    // Spacing comes with each seventh paragraph and large text with each fifth, so heights vary
    // and an estimate taken from one paragraph does not fit them all by luck.
    for (int i = 0; i < 400; ++i)
        rtf += (i % 7 == 0 ? "\\pard\\sb120\\sa60 " : "\\pard ") + QByteArray(i % 5 == 0 ? "{\\fs36 grande} " : "")
            + "riga " + QByteArray::number(i) + " di un testo\\par\n";
    rtf += "}";
    const auto shown = documentOf(rtf);
    onDemandLayoutOn(*shown);
    setPage(*shown, 0);
    // Only the end is asked for, as Ctrl+End does, and the edits go where nothing is laid out.
    shown->documentLayout()->blockBoundingRect(shown->lastBlock());
    QTextCursor cursor(shown.get());
    cursor.setPosition(shown->findBlockByNumber(100).position() + 3);
    // The two line feeds become paragraph breaks, so the text adds two paragraphs and the later
    // ones shift: number 200 below is the one that was 198.
    cursor.insertText(QStringLiteral("nuovo\ncapoverso\n"));
    cursor.setPosition(shown->findBlockByNumber(200).position());
    cursor.setPosition(shown->findBlockByNumber(230).position() + 2, QTextCursor::KeepAnchor);
    // The selection runs from the start of paragraph 200 to two characters into 230, so 31
    // paragraphs collapse into one and 30 disappear.
    cursor.removeSelectedText();
    cursor.setPosition(shown->findBlockByNumber(10).position());
    cursor.setPosition(shown->findBlockByNumber(40).position(), QTextCursor::KeepAnchor);
    QTextBlockFormat spaced;
    spaced.setTopMargin(30);
    spaced.setLeftMargin(50);
    // Merging changes just the two margins set here and keeps the paragraphs' other formatting,
    // such as the spacing below.
    cursor.mergeBlockFormat(spaced);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\nultima"));
    // Undo followed by redo ends with the same text, but the layout is told of two more changes
    // and has to follow both.
    shown->undo();
    shown->redo();
    // The clone copies text and formats but not the layout object, so it comes with Qt's own and
    // lays out the edited text from scratch.
    const std::unique_ptr<QTextDocument> qt(shown->clone());
    setPage(*qt, 0);
    expectSameLayout(*qt, *shown, "edited");
}

// Mixes edits, undo and redo with questions to the layout and event processing, in an order drawn
// from a random generator, and checks the places at intervals.
TEST(OnDemandLayout, StaysWhereQtsLayoutIsThroughRandomEditsAndQuestions)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 300; ++i)
        rtf += "\\pard " + QByteArray(i % 4 == 0 ? "{\\fs40 alto} " : "") + "capoverso " + QByteArray::number(i) + " di prova\\par\n";
    rtf += "}";
    const auto shown = documentOf(rtf);
    onDemandLayoutOn(*shown);
    setPage(*shown, 0);
    // The fixed seed gives the same numbers in each run, so that a failing step can be reached
    // again.
    std::mt19937 random(14);
    // Gives a number from 0 to bound - 1. A bound of zero or less gives 0, which avoids a division
    // by zero when the document has no height.
    const auto below = [&random](int bound) { return bound <= 0 ? 0 : int(random() % unsigned(bound)); };
    for (int step = 0; step < 400; ++step) {
        // Read again at each step, because the edits change the length and a position past the end
        // would be refused.
        const int length = shown->characterCount() - 1;
        QTextCursor cursor(shown.get());
        cursor.setPosition(below(length + 1));
        // Mostly a few words, sometimes a hundred paragraphs (estimated, not laid out at once).
        cursor.setPosition(std::min(length, cursor.position() + below(below(8) == 0 ? 5000 : 300)), QTextCursor::KeepAnchor);
        // Cases 0 to 5 change the document, 6 and 7 ask the layout about scattered places, and the
        // last lets pending events run, so that layout work waiting there mixes with the edits.
        switch (below(9)) {
        case 0: cursor.insertText(below(2) ? QStringLiteral("parole\nnuove") : QStringLiteral("x")); break;
        case 1: cursor.removeSelectedText(); break;
        case 2: {
            if (below(4) == 0)
                cursor.select(QTextCursor::Document);
            QTextBlockFormat format;
            // Top margins come out as 0, 10 or 20, bottom ones as 0, 7 or 14 and left ones as 0 or
            // 30, so neighbouring paragraphs often differ in spacing.
            format.setTopMargin(below(3) * 10);
            format.setBottomMargin(below(3) * 7);
            format.setLeftMargin(below(2) * 30);
            cursor.mergeBlockFormat(format);
            break;
        }
        case 3: {
            QTextCharFormat format;
            format.setFontPointSize(8 + below(30));
            cursor.mergeCharFormat(format);
            break;
        }
        case 4: shown->undo(); break;
        case 5: shown->redo(); break;
        case 6: shown->documentLayout()->blockBoundingRect(shown->findBlockByNumber(below(shown->blockCount()))); break;
        case 7: shown->documentLayout()->hitTest(QPointF(below(200), below(int(shown->documentLayout()->documentSize().height()))), Qt::FuzzyHit); break;
        default: QApplication::processEvents(); break;
        }
        // True at steps 39, 79 and so on to 399, ten times in all. Between checks the document
        // goes from wholly laid out back to edited, which the layout must also withstand.
        if (step % 40 == 39) {
            // Laid out whole, it is where Qt's layout puts it.
            OnDemandLayout::of(shown.get())->finish();
            const std::unique_ptr<QTextDocument> qt(shown->clone());
            setPage(*qt, 0);
            ASSERT_EQ(qt->documentLayout()->documentSize(), shown->documentLayout()->documentSize()) << "step " << step;
            QTextBlock mine = shown->begin();
            for (QTextBlock block = qt->begin(); block.isValid(); block = block.next(), mine = mine.next())
                ASSERT_EQ(qt->documentLayout()->blockBoundingRect(block), shown->documentLayout()->blockBoundingRect(mine))
                    << "step " << step << " paragraph " << block.blockNumber();
        }
    }
    const std::unique_ptr<QTextDocument> qt(shown->clone());
    setPage(*qt, 0);
    expectSameLayout(*qt, *shown, "edited at random");
}

// Inserting a table into a document on the on-demand layout must leave it with another layout that
// works.
TEST(OnDemandLayout, ATableHandsTheDocumentToQtsLayout)
{
    const auto document = documentOf("{\\rtf1\\ansi uno\\par due\\par}");
    onDemandLayoutOn(*document);
    setPage(*document, 0);
    QTextCursor(document.get()).insertTable(2, 2);
    // Events run before the check, so the change of layout may happen from the event loop instead
    // of inside the insertion.
    QApplication::processEvents();
    EXPECT_EQ(OnDemandLayout::of(document.get()), nullptr);
    // A height above zero shows that the layout now in place has really laid out the text.
    EXPECT_GT(document->documentLayout()->documentSize().height(), 0);
}

TEST(OnDemandLayout, ScrollingAndCtrlEndInALargeFileLayOutWhatIsShownAndTheViewStaysThereAfter)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n";
    // Adds paragraphs until the text reaches 524288 bytes. Each ninth is a title in 20 point, so
    // heights differ; the same condition opens and closes its brace, and the two must stay
    // matched.
    for (int i = 0; rtf.size() < (1 << 19); ++i)
        rtf += (i % 9 == 0 ? "\\pard{\\fs40 titolo " : "\\pard{\\b parola} e testo ") + QByteArray::number(i)
            + (i % 9 == 0 ? "}\\par\n" : " della riga\\par\n");
    rtf += "\\pard fine del documento\\par}";
    const QString fileName = folder.filePath(QStringLiteral("grande.rtf"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    // Closing writes out what is still buffered, so the editor reads the complete file.
    file.close();

    TRichEdit editor;
    editor.resize(533, 300);
    editor.show();
    editor.LoadFromFile(fileName);
    // Scrolled while the rest is read, the view shows the same text once the whole is there.
    editor.verticalScrollBar()->setValue(3000);
    const QString firstScreensTop = editor.cursorForPosition(QPoint(5, 5)).block().text();
    // Waiting for events lets the loading go on without spinning; the loop ends when the editor
    // reports that it is no longer busy.
    while (editor.busy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QTextDocument* document = editor.wholeDocument();
    ASSERT_TRUE(editor.filling() == false);
    EXPECT_EQ(editor.cursorForPosition(QPoint(5, 5)).block().text(), firstScreensTop);
    OnDemandLayout* layout = OnDemandLayout::of(document);
    ASSERT_NE(layout, nullptr);
    editor.setFocus();
    // Counts the paragraphs that hold lines. One not yet laid out has a line count of zero, and
    // reading the count does not cause it to be laid out.
    const auto laidOut = [document] {
        int laid = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            laid += block.layout()->lineCount() > 0 ? 1 : 0;
        return laid;
    };
    // The scroll bar dragged to the middle shows the middle, laid out alone.
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum() / 2);
    // Repainting happens at once, without returning to the event loop, so the count that follows
    // covers what the view needed and no background work.
    editor.viewport()->repaint();
    EXPECT_LT(laidOut(), document->blockCount() / 8) << "of " << document->blockCount();
    const QTextBlock middle = editor.cursorForPosition(QPoint(5, 5)).block();
    // The halfway scroll position rests partly on estimated heights, so the paragraph found need
    // only lie in the middle third.
    EXPECT_GT(middle.blockNumber(), document->blockCount() / 3);
    EXPECT_LT(middle.blockNumber(), document->blockCount() * 2 / 3);
    // What is drawn stays where it is drawn when the caret goes below the screen (Down at its
    // last line) and what is there is laid out.
    const QRectF drawnAt = layout->blockBoundingRect(middle);
    // Starts at the last paragraph on screen and walks down to the first that has no lines yet.
    QTextBlock below = editor.cursorForPosition(QPoint(5, editor.viewport()->height() - 5)).block();
    while (below.next().isValid() && below.layout()->lineCount() > 0)
        below = below.next();
    ASSERT_EQ(below.layout()->lineCount(), 0);
    // Asking for a paragraph's place makes the layout lay it out, which replaces its estimate; the
    // drawn paragraph above must not shift by that.
    layout->blockBoundingRect(below);
    EXPECT_EQ(layout->blockBoundingRect(middle), drawnAt);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&editor, &down);
    editor.viewport()->repaint();

    // The limit is wider than the eighth above, because both the middle and the end have been laid
    // out by now.
    EXPECT_LT(laidOut(), document->blockCount() / 4) << "of " << document->blockCount();
    EXPECT_TRUE(editor.wholeCursor().atEnd());
    const QRect caret = editor.cursorRect();
    EXPECT_TRUE(editor.viewport()->rect().contains(caret)) << caret.y();
    const QString shownText = editor.cursorForPosition(QPoint(5, 5)).block().text();
    // The distance from the bottom is kept, not the scroll value: as estimates above are replaced,
    // maximum and value move together. If 500 is added above, a maximum of 10000 and a value of
    // 9900 become 10500 and 10400, still 100 apart.
    const int belowShown = editor.verticalScrollBar()->maximum() - editor.verticalScrollBar()->value();

    // The rest is laid out between events; the part shown does not move meanwhile.
    while (!layout->whole())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass delivers what the last piece of layout may have posted, such as scroll bar
    // updates, before the view is measured.
    QApplication::processEvents();
    EXPECT_EQ(editor.cursorForPosition(QPoint(5, 5)).block().text(), shownText);
    EXPECT_TRUE(editor.viewport()->rect().contains(editor.cursorRect())) << editor.cursorRect().y();
    EXPECT_EQ(editor.verticalScrollBar()->maximum() - editor.verticalScrollBar()->value(), belowShown);
}

// Pastes half a megabyte of RTF into an empty editor, and checks the caret straight after the
// paste, with no events run in between.
TEST(OnDemandLayout, ALargePasteLaysOutWhatIsShownAndTheCaretGoesToItsEndAtOnce)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; rtf.size() < (1 << 19); ++i)
        rtf += "\\pard riga {\\b " + QByteArray::number(i) + "} incollata da un altro programma\\par\n";
    rtf += "\\pard ultima\\par}";
    TRichEdit editor;
    editor.resize(533, 300);
    editor.show();
    editor.setFocus();
    QApplication::processEvents();
    auto* offer = new QMimeData;
    offer->setData(QStringLiteral("text/rtf"), rtf);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(offer);
    editor.paste();
    // The test never installs this layout itself, so finding it shows that the paste did.
    EXPECT_NE(OnDemandLayout::of(editor.document()), nullptr);
    // The caret is where the insertion ended, shown, without waiting for the layout.
    EXPECT_EQ(editor.textCursor().block().text(), QStringLiteral("ultima"));
    editor.viewport()->repaint();
    EXPECT_TRUE(editor.viewport()->rect().contains(editor.cursorRect())) << editor.cursorRect().y();
}
