// Print and printer set-up as a person uses them: the menu item or the toolbar button,
// the real dialogs answered, the printed PDF read back with poppler's tools.

#include "GuiTest.h"
#include "NumberedLines.h"
#include "PdfChecks.h"
#include "Printer.h"
#include "PrinterSetupWindow.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "TSpeedButton.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Clicks the dialog's own button, so the dialog closes through the same path as for a user. A
// failed ASSERT leaves this helper and not the calling test.
void pressOk(QWidget* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
}

void pressCancel(QWidget* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Cancel)->click();
}

/// Answers the failure box that the next command shows; returns its text through `text`.
void readFailureBox(QString& text)
{
    // The answer is set up before the command runs, because a modal box holds up the call that
    // shows it. `text` is captured by reference, so the caller's string has to outlive that call.
    answerNextModal([&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A modal of another class is reported by its class name, such as <QPrintDialog>, so the
        // caller's comparison fails and shows what came up instead.
        text = box ? box->text() : QStringLiteral("<%1>").arg(QString::fromLatin1(modal->metaObject()->className()));
        if (box)
            box->buttons().front()->click();
        else
            modal->close();
    });
}

// The folder and the PDF name are new for each test, while Form1 and Printer() are shared program
// objects that outlive it.
class PrintCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_directory.isValid());
        m_pdf = m_directory.filePath(QStringLiteral("stampa.pdf"));
        // Just the name is chosen here: no file exists under it yet, so its existence later tells
        // whether something was printed.
        Printer()->selectOutputFile(m_pdf);
        Form1->Nuovo1->Click();
    }

    void type(const QString& text)
    {
        Form1->RichEdit1->setFocus();
        Form1->RichEdit1->setPlainText(text);
    }

    // Deletes the folder and the PDF when the fixture goes, so the PDF has to be read inside the
    // test.
    QTemporaryDir m_directory;
    QString m_pdf;
};

} // namespace

// Runs first, before any test points the printer object at a file: this machine has no
// print system running, as a fresh Linux box without printers.
TEST(PrintWithoutPrinter, BothCommandsSayThereIsNoDefaultPrinterAndShowNoDialog)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty() || Printer()->hasPrinter())
        GTEST_SKIP() << "a printer is installed here";
    const std::pair<const char*, std::function<void()>> triggers[] = {
        {"Stampa", [] { Form1->Stampa1->Click(); }},
        {"printer button", [] { clickOn(Form1->SpeedButton4); }},
        {"Anteprima di stampa", [] { Form1->Anteprimadistampa1->Click(); }},
    };
    for (const auto& [trigger, act] : triggers) {
        // Fresh for each trigger: if no box appears it stays empty and the comparison fails under
        // that trigger's name.
        QString shown;
        readFailureBox(shown);
        act();
        EXPECT_EQ(shown, QStringLiteral("There is no default printer currently selected.")) << trigger;
    }
    EXPECT_FALSE(Printer()->hasPrinter());
}

TEST_F(PrintCommands, CancelInThePrintDialogPrintsNothing)
{
    type(QStringLiteral("non stampato"));
    // Starts as true, the value the test rejects, so a handler that did not run cannot pass for a
    // dialog without ranges.
    bool offeredRange = true;
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        offeredRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange)
            || dialog->testOption(QAbstractPrintDialog::PrintSelection)
            || dialog->testOption(QAbstractPrintDialog::PrintCurrentPage);
        pressCancel(dialog);
    });
    Form1->Stampa1->Click();
    EXPECT_FALSE(offeredRange);
    EXPECT_FALSE(QFile::exists(m_pdf));
    // Cancel must also leave the printer pointed at the same file.
    EXPECT_EQ(Printer()->outputFileName(), m_pdf);
}

TEST_F(PrintCommands, PrintButtonPrintsTheWholeDocumentWithTheChosenCopies)
{
    type(QStringLiteral("Cara Anna,\nti scrivo da Roma.\nSaluti"));
    Form1->RichEdit1->select(0, 4); // a selection changes nothing: the whole document prints
    // Both starting values are ones that the checks below reject: an unanswered dialog, or one
    // without a collate box, fails the test.
    int startingCopies = 0;
    bool collateStartsOn = true;
    answerNextModal([&](QWidget* modal) {
        // The widgets are found by the object names that Qt's own print dialog gives them.
        auto* copies = modal->findChild<QSpinBox*>(QStringLiteral("copies"));
        ASSERT_NE(copies, nullptr);
        startingCopies = copies->value();
        if (auto* collate = modal->findChild<QAbstractButton*>(QStringLiteral("collate")))
            collateStartsOn = collate->isChecked();
        copies->setValue(3);
        pressOk(modal);
    });
    clickOn(Form1->SpeedButton4);

    EXPECT_EQ(startingCopies, 1);
    EXPECT_FALSE(collateStartsOn);
    EXPECT_EQ(Printer()->Copies(), 3);
    // Three copies, yet one page: the PDF holds the document once, and the number of copies is
    // checked on the printer object.
    EXPECT_EQ(pdfPageCount(m_pdf), 1);
    const QString printed = pdfText(m_pdf);
    for (const char* line : {"Cara Anna,", "ti scrivo da Roma.", "Saluti"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(line))) << line;
    // The title is the start of the text with CR LF line ends, cut after 31 characters: 10 for the
    // first line, 2 for its break, 18 for the second line and the CR of the next break.
    EXPECT_EQ(Printer()->Title(), QStringLiteral("Cara Anna,\r\nti scrivo da Roma.\r"));

    // The copies chosen stay with the printer for the next print.
    answerNextModal([&](QWidget* modal) {
        // The second dialog is opened just to read its starting value, then cancelled.
        startingCopies = modal->findChild<QSpinBox*>(QStringLiteral("copies"))->value();
        pressCancel(modal);
    });
    Form1->Stampa1->Click();
    EXPECT_EQ(startingCopies, 3);
}

TEST_F(PrintCommands, PrinterSetUpChoiceServesTheFollowingPrints)
{
    type(numberedLines(3));
    answerNextModal([](QWidget* modal) {
        // This menu item opens the set-up window, not a preview.
        ASSERT_NE(qobject_cast<PrinterSetupWindow*>(modal), nullptr);
        auto* sizes = modal->findChild<QComboBox*>(QStringLiteral("pageSizes"));
        // The entry is looked up by Qt's name for A5, so the test does not depend on the order of
        // the list.
        sizes->setCurrentIndex(sizes->findText(QPageSize(QPageSize::A5).name()));
        clickOn(modal->findChild<QRadioButton*>(QStringLiteral("landscape")));
        pressOk(modal);
    });
    Form1->Anteprimadistampa1->Click();
    EXPECT_FALSE(QFile::exists(m_pdf)) << "set-up prints nothing";

    // A cancelled set-up must not undo the choice confirmed before it; the page size printed below
    // would show it.
    answerNextModal([](QWidget* modal) { pressCancel(modal); });
    Form1->Anteprimadistampa1->Click();

    answerNextModal([](QWidget* modal) { pressOk(modal); });
    Form1->Stampa1->Click();
    const QString pageSize = pdfInfoField(m_pdf, QStringLiteral("Page size"));
    // A5 is 148 by 210 mm. At 72 points to 25.4 mm that makes 420 by 595 points, so the longer
    // side coming first shows that landscape was used.
    EXPECT_TRUE(pageSize.startsWith(QStringLiteral("595 x 420"))) << pageSize.toStdString() << ": A5 across";
    EXPECT_TRUE(pdfText(m_pdf).contains(QStringLiteral("Riga 003")));
}

TEST_F(PrintCommands, PrintOrSetUpConfirmedDuringAJobFailsWithPrintingInProgress)
{
    type(numberedLines(400));
    QStringList failures;
    bool interrupted = false;
    // Stands for a user who acts while the job runs. With an interval of 0 it fires whenever
    // events are processed, so it gets its turn during the job only if printing lets events
    // through.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Ticks outside a job do nothing. The flag is set before the dialogs open, because their
        // event loops let this same timer fire again.
        if (!Printer()->Printing() || interrupted)
            return;
        interrupted = true;
        // Qt's dialog asks before it overwrites the PDF file that the job is writing.
        std::function<void(QWidget*)> readBox = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            if (box->text().contains(QStringLiteral("already exists"))) {
                // The next answer is set up before Yes is clicked, since the failure box can open
                // from within that click. `readBox` hands itself on by reference, which holds
                // because the commands below return before it goes out of scope.
                answerNextModal(readBox);
                box->button(QMessageBox::Yes)->click();
                return;
            }
            failures << box->text();
            box->buttons().front()->click();
        };
        // Set-up and print are each confirmed once during the job, hence the two equal failures
        // expected at the end.
        for (auto* item : {Form1->Anteprimadistampa1, Form1->Stampa1}) {
            answerNextModal([&](QWidget* dialog) {
                answerNextModal(readBox);
                pressOk(dialog);
            });
            item->Click();
        }
    });
    answerNextModal([&](QWidget* dialog) {
        // Started just before OK, so the timer is already running when the job begins.
        user.start(0);
        pressOk(dialog);
    });
    Form1->Stampa1->Click();
    user.stop();

    EXPECT_TRUE(interrupted);
    EXPECT_EQ(failures, QStringList(2, QStringLiteral("Printing in progress.")));
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Printer()->outputFileName(), m_pdf) << "the running job's printer stays";
    // The file has the pages of the first job: the refused commands neither replaced it nor cut it
    // short.
    EXPECT_EQ(pdfPageCount(m_pdf), Printer()->pageCount());
    EXPECT_GT(Printer()->pageCount(), 1);
    EXPECT_TRUE(pdfText(m_pdf).contains(QStringLiteral("Riga 400")));
}

// Driven by tests/e2e/print_to_cups_pdf.sh, which runs a private print system with a
// cups-pdf queue as the default and checks the PDF that the queue writes.
TEST(PrintEndToEnd, PrintsThroughTheSystemDefaultQueue)
{
    const QString queue = qEnvironmentVariable("ZNS_E2E_QUEUE");
    const QString report = qEnvironmentVariable("ZNS_E2E_REPORT");
    if (queue.isEmpty() || report.isEmpty())
        GTEST_SKIP() << "run by tests/e2e/print_to_cups_pdf.sh";
    Form1->Nuovo1->Click();
    Form1->RichEdit1->setPlainText(numberedLines(150));
    // Stays empty if the dialog has no list of printers, and then differs from the queue's name.
    QString offered;
    answerNextModal([&](QWidget* modal) {
        if (auto* printers = modal->findChild<QComboBox*>(QStringLiteral("printers")))
            offered = printers->currentText();
        pressOk(modal);
    });
    Form1->Stampa1->Click();
    EXPECT_EQ(offered, queue);
    EXPECT_EQ(Printer()->printerName(), queue);
    ASSERT_GT(Printer()->pageCount(), 1);
    QFile out(report);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The report holds the page count as bare decimal digits, with no line end.
    out.write(QByteArray::number(Printer()->pageCount()));
}
