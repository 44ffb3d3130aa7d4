// The print operation of the editor control, printed through the printer object to a
// PDF file and read back with poppler's tools.

#include "Exceptions.h"
#include "GuiTest.h"
#include "NumberedLines.h"
#include "PdfChecks.h"
#include "Printer.h"
#include "bridge/RichTextBridge.h"
#include "Rtf.h"
#include "TApplication.h"
#include "TRichEdit.h"

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// Handed to numberedLines() as the tail of each line. It opens with a blank, and the searches
// further down for "Riga 300 " or "Riga 400 " count on a blank after the number.
const QString kRestOfLine = QStringLiteral(" del documento");

// gtest builds a new fixture for each test, so the folder and the editor start fresh every time.
// The printer is reached through Printer() and is not part of the fixture; whatever one test
// leaves selected there is replaced by SetUp().
class PrintOperation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps gtest from running the test body, so nothing is printed
        // without a folder to hold the file.
        ASSERT_TRUE(m_directory.isValid());
        m_pdf = m_directory.filePath(QStringLiteral("job.pdf"));
        Printer()->selectOutputFile(m_pdf);
        m_editor.setBaseFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    }

    // The text handed to Print() gives the job its title, as the title test shows, while the pages
    // come from the editor's document. Reading Text() back from the editor turns each line break
    // into CR LF.
    void print(const QString& text)
    {
        m_editor.setPlainText(text);
        m_editor.Print(m_editor.Text());
    }

    QTemporaryDir m_directory;
    QString m_pdf;
    TRichEdit m_editor;
};

} // namespace

TEST_F(PrintOperation, PagesFollowTheDocument)
{
    struct Case {
        const char* behaviour;
        QString text;
        int minimumPages;
        int maximumPages;
    };
    // The page limits are ranges because the number of lines on a page depends on font metrics.
    // The exact check is the comparison with the printer's own count further down.
    const Case cases[] = {
        {"an empty document prints one blank page", QString(), 1, 1},
        {"a short document fits one page", QStringLiteral("Prima riga\nSeconda riga\nTerza riga"), 1, 1},
        {"a long document runs over pages", numberedLines(250, kRestOfLine), 3, 20},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.behaviour);
        // Without this a row whose print wrote nothing would be measured on the file of the row
        // before.
        QFile::remove(m_pdf);
        print(row.text);
        EXPECT_FALSE(Printer()->Printing());
        const int pages = pdfPageCount(m_pdf);
        EXPECT_GE(pages, row.minimumPages);
        EXPECT_LE(pages, row.maximumPages);
        EXPECT_EQ(pages, Printer()->pageCount());

        // Every line comes out once, in order, whole: nothing is lost or repeated
        // where one page ends and the next begins.
        const QString printed = pdfText(m_pdf);
        // Empty parts are skipped, so the empty document gives an empty list: the search loop does
        // nothing and the blank page check takes over.
        const QStringList lines = row.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        qsizetype from = 0;
        for (const QString& line : lines) {
            const qsizetype at = printed.indexOf(line, from);
            // Fatal, because a position of -1 would make the next starting point meaningless.
            ASSERT_GE(at, 0) << line.toStdString();
            EXPECT_EQ(printed.indexOf(line, at + 1), -1) << line.toStdString();
            // Moving past the match enforces the order: if "Prima riga" is found at 0, "Seconda
            // riga" has to turn up at 10 or later.
            from = at + line.size();
        }
        if (lines.isEmpty()) {
            // trimmed() also removes the form feed that ends the page, so a blank page leaves an
            // empty string.
            EXPECT_TRUE(printed.trimmed().isEmpty());
        }
        EXPECT_EQ(printed.count(QLatin1Char('\f')), pages) << "pdftotext ends each page with a form feed";
    }
}

TEST_F(PrintOperation, JobIsNamedAfterTheFirst31CharactersWithLineBreaks)
{
    print(QStringLiteral("Lettera\nSecondo paragrafo della lettera, lungo"));
    // The break counts as two characters: 7 for "Lettera", 2 for CR LF and 22 for "Secondo
    // paragrafo dell" make 31. Counting it as one would let another letter in.
    const QString expected = QStringLiteral("Lettera\r\nSecondo paragrafo dell");
    ASSERT_EQ(expected.size(), 31);
    EXPECT_EQ(Printer()->Title(), expected);
    // The title holds a line break, so the field of the PDF is compared just by the part in front
    // of it.
    EXPECT_TRUE(pdfInfoField(m_pdf, QStringLiteral("Title")).startsWith(QStringLiteral("Lettera")));

    // A second job on the same printer must replace the first title, even with an empty one, and
    // the file as well.
    print(QString());
    EXPECT_EQ(Printer()->Title(), QString());
    EXPECT_EQ(pdfPageCount(m_pdf), 1);
}

TEST_F(PrintOperation, LongParagraphIsWrappedWithEveryWordOnThePaper)
{
    // Pages of words in one paragraph, and one word far wider than the page.
    QStringList words;
    // Four digits with leading zeros keep any word from being part of another. Unpadded, "parola1"
    // would also be found inside "parola10" and be reported as printed twice.
    for (int i = 1; i <= 1500; ++i)
        words << QStringLiteral("parola%1").arg(i, 4, 10, QLatin1Char('0'));
    // No other text in this document has an "x", so counting that letter over the whole output
    // measures this word alone.
    const QString longWord = QStringLiteral("INIZIO") + QString(3000, QLatin1Char('x')) + QStringLiteral("FINE");
    print(words.join(QLatin1Char(' ')) + QLatin1Char('\n') + longWord + QStringLiteral("\nriga seguente"));

    // Looked at after the print: wrapping for the paper must leave the layout of the editor's own
    // document as it was.
    EXPECT_EQ(m_editor.wholeDocument()->firstBlock().layout()->lineCount(), 1) << "the screen keeps the line unwrapped";
    const int pages = pdfPageCount(m_pdf);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pages, Printer()->pageCount());
    const QString printed = pdfText(m_pdf);
    qsizetype from = 0;
    for (const QString& word : words) {
        const qsizetype at = printed.indexOf(word, from);
        ASSERT_GE(at, 0) << word.toStdString() << " is missing from the paper";
        EXPECT_EQ(printed.indexOf(word, at + 1), -1) << word.toStdString() << " is printed twice";
        from = at + word.size();
    }
    const QStringList printedLines = printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // More than 50 lines for 1500 words means fewer than 30 words a line on average; a paragraph
    // printed unwrapped would give a single line.
    EXPECT_GT(printedLines.filter(QStringLiteral("parola")).size(), 50) << "the paragraph takes many lines";
    EXPECT_TRUE(printed.contains(QStringLiteral("INIZIO")));
    EXPECT_TRUE(printed.contains(QStringLiteral("FINE")));
    // The broken word has line ends inside it, so it cannot be searched for as one string. The
    // count passes over the breaks and still notices a lost or repeated letter.
    EXPECT_EQ(printed.count(QLatin1Char('x')), 3000) << "the word too long for a line is broken, not cut";
    EXPECT_GT(printed.indexOf(QStringLiteral("riga seguente")), printed.indexOf(QStringLiteral("FINE")));
}

TEST_F(PrintOperation, ParagraphThatStartsAPageStartsAPrintedPage)
{
    // The break stands in the middle of the RTF paragraph, with no \par before it, and what
    // follows it must still open a new sheet. The fixture's print() is of no use here, since it
    // takes plain text, which carries no page break.
    const QByteArray source = "{\\rtf1\\ansi prima pagina\\page seconda pagina\\par ancora seconda\\par}";
    const std::optional<rtf::Document> model = rtf::readRtf(std::string_view(source.constData(), source.size()));
    ASSERT_TRUE(model);
    m_editor.setContent(*model);
    m_editor.Print(m_editor.Text());

    // Each page ends with a form feed, so two pages split into three parts, the last one empty.
    // The page count is asserted before pages[1] is read.
    const QStringList pages = pdfText(m_pdf).split(QLatin1Char('\f'));
    ASSERT_EQ(pdfPageCount(m_pdf), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("prima pagina")));
    // Both paragraphs of the second page contain this word, so one check rules out either of them.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("seconda")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("seconda pagina")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("ancora seconda")));
}

TEST_F(PrintOperation, WhatNoPageHoldsIsScaledDownToAPageOfItsOwn)
{
    // A letter taller than the page, a picture taller than the page and one wider than
    // it: each comes out alone on a page, whole, and the text goes on after it.
    QTextCursor cursor(m_editor.wholeDocument());
    m_editor.wholeDocument()->clear();
    cursor.insertText(QStringLiteral("prima pagina"));
    cursor.insertBlock();
    QTextCharFormat huge;
    // 1000 points are almost 14 inches.
    huge.setFontPointSize(1000);
    cursor.insertText(QStringLiteral("I"), huge);
    cursor.insertBlock();
    // The explicit empty format is needed: without one, insertText() takes the cursor's current
    // format, which is still the 1000 point one.
    cursor.insertText(QStringLiteral("dopo la lettera"), QTextCharFormat());
    cursor.insertBlock();
    QImage tall(60, 4000, QImage::Format_RGB32);
    tall.fill(Qt::darkBlue);
    cursor.insertImage(tall);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("dopo la immagine alta"));
    cursor.insertBlock();
    QImage wide(4000, 60, QImage::Format_RGB32);
    wide.fill(Qt::darkRed);
    cursor.insertImage(wide);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("dopo la immagine larga"));
    m_editor.Print(m_editor.Text());
    EXPECT_FALSE(Printer()->Printing());

    const QStringList pages = pdfText(m_pdf).split(QLatin1Char('\f'));
    // Four short texts, the letter and two pictures make seven pages. The texts would fit together
    // on one sheet, but each oversized item between them takes a page for itself.
    ASSERT_EQ(pdfPageCount(m_pdf), 7) << pages.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(pages[0].trimmed(), QStringLiteral("prima pagina"));
    EXPECT_EQ(pages[1].trimmed(), QStringLiteral("I"));
    EXPECT_EQ(pages[2].trimmed(), QStringLiteral("dopo la lettera"));
    EXPECT_EQ(pages[3].trimmed(), QString()) << "the tall picture's page";
    EXPECT_EQ(pages[4].trimmed(), QStringLiteral("dopo la immagine alta"));
    EXPECT_EQ(pages[5].trimmed(), QString()) << "the wide picture's page";
    EXPECT_EQ(pages[6].trimmed(), QStringLiteral("dopo la immagine larga"));

    // Placed whole on its page, a picture of 4,000 pixels has far more than 96 per inch
    // along its long side.
    const QStringList images = runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    // The two heading lines are already dropped, so two rows mean two pictures, neither cut into
    // pieces over several pages nor drawn twice.
    ASSERT_EQ(images.size(), 2) << images.join(QLatin1Char('\n')).toStdString();
    for (const QString& row : images) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        const QStringList fields = row.simplified().split(QLatin1Char(' '));
        // The highest column read below is 13, the vertical resolution.
        ASSERT_GE(fields.size(), 14);
        const bool tallOne = fields[4].toInt() > fields[3].toInt();
        // The tool counts pages from 1, so 4 and 6 are pages[3] and pages[5] above.
        EXPECT_EQ(fields[0].toInt(), tallOne ? 4 : 6);
        const int pixelsPerInch = fields[tallOne ? 13 : 12].toInt();
        // Over 300 pixels per inch puts the 4000 pixels within about 13.3 inches; at 96 they would
        // take almost 42.
        EXPECT_GT(pixelsPerInch, 300) << row.toStdString();
    }
}

TEST_F(PrintOperation, SecondPrintDuringARunningJobFailsAndLeavesTheJob)
{
    m_editor.setPlainText(numberedLines(400, kRestOfLine));
    QString failure;
    bool tried = false;
    QTimer interloper;
    // A timer of zero milliseconds fires whenever events are processed, so finding the printer
    // busy here means the job itself let events run.
    QObject::connect(&interloper, &QTimer::timeout, [&] {
        if (!Printer()->Printing() || tried)
            return;
        // Set before the second print, because the message box runs an event loop of its own in
        // which this timer goes on firing.
        tried = true;
        // The answer has to be arranged first: the call below does not come back until the box is
        // closed.
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            failure = box->text();
            box->buttons().front()->click();
        });
        Application->dispatch([&] { m_editor.Print(QStringLiteral("un altro lavoro")); });
    });
    interloper.start(0);
    m_editor.Print(m_editor.Text());
    interloper.stop();

    EXPECT_TRUE(tried) << "pending events run between pages";
    EXPECT_EQ(failure, QStringLiteral("Printing in progress."));
    // The refused job must not have left its own title behind.
    EXPECT_EQ(Printer()->Title(), m_editor.Text().left(31));
    EXPECT_EQ(pdfPageCount(m_pdf), Printer()->pageCount());
    const QString printed = pdfText(m_pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Riga 001 ")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Riga 400 ")));
}

TEST_F(PrintOperation, PrintsTheDocumentAsItWasWhenTheJobStarted)
{
    m_editor.setPlainText(numberedLines(300, kRestOfLine));
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (Printer()->Printing())
            m_editor.setPlainText(QStringLiteral("sostituito"));
    });
    typist.start(0);
    m_editor.Print(m_editor.Text());
    typist.stop();
    const QString printed = pdfText(m_pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Riga 300 ")));
    EXPECT_FALSE(printed.contains(QStringLiteral("sostituito")));
}

TEST_F(PrintOperation, OutputThatCannotBeWrittenIsNotAValidPrinter)
{
    // Qt's printer without a device quietly prints to a PDF without a name, that is
    // nowhere; that must fail, never pass for a print.
    for (const QString& fileName : {QString(), QStringLiteral("/nonexistent/folder/job.pdf")}) {
        Printer()->selectOutputFile(fileName);
        m_editor.setPlainText(QStringLiteral("testo"));
        // Print() is called directly, not through Application->dispatch(), so the exception
        // reaches the test instead of a message box.
        try {
            m_editor.Print(m_editor.Text());
            ADD_FAILURE() << "printed to '" << fileName.toStdString() << "'";
        } catch (const EPrinter& failure) {
            EXPECT_EQ(failure.message(), QStringLiteral("Printer selected is not valid"));
        }
        // A failed start must not leave the printer busy, or the next print would be refused as
        // one in progress.
        EXPECT_FALSE(Printer()->Printing());
    }
}

TEST(FormatRange, ReturnsTheFirstPositionThatDidNotFitCountingBreaksAsTwo)
{
    TRichEdit editor;
    editor.setBaseFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    editor.setPlainText(QStringLiteral("aa\nbbb\ncc"));
    // 2 + 2 + 3 + 2 + 2: each of the two breaks counts as CR LF.
    ASSERT_EQ(editor.Text().size(), 11);
    QImage image(800, 800, QImage::Format_RGB32);
    // 3780 dots per metre are 96 per inch. The rectangles are in twips, 1440 to the inch, so the
    // width below is five inches.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    const int width = 5 * 1440;

    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, 10 * 1440), 0), 11);
    // The result is a position in the whole text, not a count from the start: beginning at "bbb"
    // still gives 11.
    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, 10 * 1440), 4), 11);
    // Even a height of one twip moves on by a line, to 4, just after "aa" and its CR LF. A caller
    // looping over pages therefore gets ahead.
    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, 1), 0), 4) << "a line no page holds comes alone, scaled down";
    // 12 lies beyond the 11 characters, and -1 says there is nothing to format.
    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, 10 * 1440), 12), -1);

    // A page that holds one line and a half holds the first line; the next starts after its CR LF.
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int lineAndAHalf = metrics.height() * 3 * 1440 / 2 / 96;
    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, lineAndAHalf), 0), editor.Text().indexOf(QStringLiteral("bbb")));
}

TEST(FormatRange, TableRowIsNotSplitAcrossPagesUnlessTallerThanAPage)
{
    TRichEdit editor;
    editor.setBaseFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // The second row is three lines high because its first cell holds b1, b2 and b3, so a page can
    // end inside it.
    const std::optional<rtf::Document> model = rtf::readRtf(R"({\rtf1 Intro\par\trowd\cellx2000\cellx4000
\pard\intbl A\cell X\cell\row\trowd\cellx2000\cellx4000\pard\intbl b1\par b2\par b3\cell c\cell\row\pard After\par})");
    ASSERT_TRUE(model.has_value());
    RichTextBridge::fillDocument(*editor.wholeDocument(), *model);
    QImage image(800, 800, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    const int width = 5 * 1440;
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
    // Takes fractions so that a page can have half a line to spare and rounding does not decide
    // what fits. With 16 pixel lines, 4.5 lines are 1080 twips.
    const auto lines = [&metrics](double count) { return int(metrics.height() * count * 1440 / 96); };

    // Intro, the first row and two lines of the second fit: the page ends before the second row.
    const int rowStart = editor.Text().indexOf(QStringLiteral("b1"));
    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, lines(4.5)), 0), rowStart);
    // From the second row on, a page of two lines cannot hold it: it is split after all.
    const int next = editor.formatRange(painter, QRect(0, 0, width, lines(2.5)), rowStart);
    EXPECT_GT(next, rowStart);
    EXPECT_LE(next, editor.Text().indexOf(QStringLiteral("b3")));
}
