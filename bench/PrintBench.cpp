// Printing a 100-page document to PDF through the printer object, laid out once by
// the editor control, beside Qt's own QTextDocument::print of the same document.

#include "Printer.h"
#include "TRichEdit.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 100;

QTemporaryDir& outputFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Prose lines with a bold and an italic run each, enough of them to fill kPages pages
// of A4 at 10 points.
TRichEdit& editor()
{
    static TRichEdit* edit = [] {
        auto* control = new TRichEdit;
        control->setBaseFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        QTextCursor cursor(control->wholeDocument());
        QTextCharFormat plain;
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        for (int line = 0; line < kPages * 68; ++line) {
            if (line > 0)
                cursor.insertBlock();
            cursor.insertText(QStringLiteral("Riga %1: ").arg(line), bold);
            cursor.insertText(QStringLiteral("la volpe veloce salta sopra il cane pigro, "), plain);
            cursor.insertText(QStringLiteral("poi corre fino al fiume."), italic);
        }
        return control;
    }();
    return *edit;
}

void printThroughThePrinterObject(benchmark::State& state)
{
    TRichEdit& edit = editor();
    Printer()->selectOutputFile(outputFolder().filePath(QStringLiteral("editor.pdf")));
    for (auto _ : state)
        edit.Print(QStringLiteral("bench"));
    state.counters["pages"] = Printer()->pageCount();
}
BENCHMARK(printThroughThePrinterObject)->Unit(benchmark::kMillisecond);

void qtTextDocumentPrint(benchmark::State& state)
{
    const QTextDocument& document = *editor().wholeDocument();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(outputFolder().filePath(QStringLiteral("qt.pdf")));
    for (auto _ : state)
        document.print(&printer);
}
BENCHMARK(qtTextDocumentPrint)->Unit(benchmark::kMillisecond);

} // namespace
