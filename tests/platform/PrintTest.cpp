// The print operation of the editor control, printed through the printer object to a
// PDF file and read back with poppler's tools.

#include "Exceptions.h"
#include "GuiTest.h"
#include "NumberedLines.h"
#include "PdfChecks.h"
#include "Printer.h"
#include "TApplication.h"
#include "TRichEdit.h"

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

const QString kRestOfLine = QStringLiteral(" del documento");

class PrintOperation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_directory.isValid());
        m_pdf = m_directory.filePath(QStringLiteral("job.pdf"));
        Printer()->selectOutputFile(m_pdf);
        m_editor.setBaseFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    }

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
    const Case cases[] = {
        {"an empty document prints one blank page", QString(), 1, 1},
        {"a short document fits one page", QStringLiteral("Prima riga\nSeconda riga\nTerza riga"), 1, 1},
        {"a long document runs over pages", numberedLines(250, kRestOfLine), 3, 20},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.behaviour);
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
        const QStringList lines = row.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        qsizetype from = 0;
        for (const QString& line : lines) {
            const qsizetype at = printed.indexOf(line, from);
            ASSERT_GE(at, 0) << line.toStdString();
            EXPECT_EQ(printed.indexOf(line, at + 1), -1) << line.toStdString();
            from = at + line.size();
        }
        if (lines.isEmpty()) {
            EXPECT_TRUE(printed.trimmed().isEmpty());
        }
        EXPECT_EQ(printed.count(QLatin1Char('\f')), pages) << "pdftotext ends each page with a form feed";
    }
}

TEST_F(PrintOperation, JobIsNamedAfterTheFirst31CharactersWithLineBreaks)
{
    print(QStringLiteral("Lettera\nSecondo paragrafo della lettera, lungo"));
    const QString expected = QStringLiteral("Lettera\r\nSecondo paragrafo dell");
    ASSERT_EQ(expected.size(), 31);
    EXPECT_EQ(Printer()->Title(), expected);
    EXPECT_TRUE(pdfInfoField(m_pdf, QStringLiteral("Title")).startsWith(QStringLiteral("Lettera")));

    print(QString());
    EXPECT_EQ(Printer()->Title(), QString());
    EXPECT_EQ(pdfPageCount(m_pdf), 1);
}

TEST_F(PrintOperation, LongLineIsCutAtThePageEdgeNotWrapped)
{
    const QString longLine = QStringLiteral("INIZIO") + QString(3000, QLatin1Char('x')) + QStringLiteral("FINE");
    print(longLine + QStringLiteral("\nriga seguente"));
    EXPECT_EQ(pdfPageCount(m_pdf), 1);
    const QString printed = pdfText(m_pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("INIZIO")));
    EXPECT_FALSE(printed.contains(QStringLiteral("FINE")));
    EXPECT_TRUE(printed.contains(QStringLiteral("riga seguente")));
    const QStringList printedLines = printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(printedLines.filter(QStringLiteral("xxxx")).size(), 1) << "the cut line takes one line, wrapping none";
}

TEST_F(PrintOperation, PageWithoutProgressEndsTheJob)
{
    // A line taller than the page never fits; the job ends instead of printing empty
    // pages for ever.
    QTextCursor cursor(m_editor.document());
    m_editor.document()->clear();
    cursor.insertText(QStringLiteral("prima pagina"));
    cursor.insertBlock();
    QTextCharFormat huge;
    huge.setFontPointSize(1600);
    cursor.insertText(QStringLiteral("ENORME"), huge);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("mai stampata"), QTextCharFormat());
    m_editor.Print(m_editor.Text());
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(pdfPageCount(m_pdf), 2) << "the page that makes no progress stays blank and ends the job";
    const QString printed = pdfText(m_pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("prima pagina")));
    EXPECT_FALSE(printed.contains(QStringLiteral("ENORME")));
    EXPECT_FALSE(printed.contains(QStringLiteral("mai stampata")));
}

TEST_F(PrintOperation, SecondPrintDuringARunningJobFailsAndLeavesTheJob)
{
    m_editor.setPlainText(numberedLines(400, kRestOfLine));
    QString failure;
    bool tried = false;
    QTimer interloper;
    QObject::connect(&interloper, &QTimer::timeout, [&] {
        if (!Printer()->Printing() || tried)
            return;
        tried = true;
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
        try {
            m_editor.Print(m_editor.Text());
            ADD_FAILURE() << "printed to '" << fileName.toStdString() << "'";
        } catch (const EPrinter& failure) {
            EXPECT_EQ(failure.message(), QStringLiteral("Printer selected is not valid"));
        }
        EXPECT_FALSE(Printer()->Printing());
    }
}

TEST(FormatRange, ReturnsTheFirstPositionThatDidNotFitCountingBreaksAsTwo)
{
    TRichEdit editor;
    editor.setBaseFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    editor.setPlainText(QStringLiteral("aa\nbbb\ncc"));
    ASSERT_EQ(editor.Text().size(), 11);
    QImage image(800, 800, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    const int width = 5 * 1440;

    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, 10 * 1440), 0), 11);
    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, 10 * 1440), 4), 11);
    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, 1), 0), 0) << "nothing fits";
    EXPECT_EQ(editor.formatRange(painter, QRect(0, 0, width, 10 * 1440), 12), -1);

    // The smallest page that holds anything holds the first line; the next starts after its CR LF.
    int firstFit = 0;
    for (int height = 15; height < 1440 && firstFit == 0; height += 15)
        firstFit = editor.formatRange(painter, QRect(0, 0, width, height), 0);
    EXPECT_EQ(firstFit, editor.Text().indexOf(QStringLiteral("bbb")));
}
