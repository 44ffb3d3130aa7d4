// The find command's search over a 10 MB document in the editor control, beside
// QString::indexOf over the same characters as the floor it cannot beat.

#include "index/PlainTextIndex.h"
#include "TRichEdit.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDocumentBytes = 10 * 1024 * 1024;
const QString kNeedle = QStringLiteral("needle in the last line");

// Lines of ordinary prose, every tenth paragraph with a line break inside; the needle
// stands in the last line, so a search reads the whole document.
QString tenMegabytes()
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, then runs on to the river bank.");
    QString text;
    text.reserve(kDocumentBytes + 256);
    for (int number = 0; text.size() < kDocumentBytes; ++number) {
        text += line;
        text += number % 10 == 9 ? QChar(QChar::LineSeparator) : QChar(QChar::ParagraphSeparator);
    }
    text += kNeedle;
    return text;
}

TRichEdit& editor()
{
    static TRichEdit* shown = [] {
        auto* edit = new TRichEdit;
        edit->resize(600, 400);
        QTextCursor(edit->wholeDocument()).insertText(tenMegabytes());
        edit->show();
        return edit;
    }();
    return *shown;
}

// An edit drops what the control knows about its text, as typing between two searches does.
void touch(TRichEdit& edit)
{
    QTextCursor cursor(edit.wholeDocument());
    cursor.insertText(QStringLiteral("x"));
    cursor.deletePreviousChar();
}

void findAfterAnEdit(benchmark::State& state)
{
    TRichEdit& edit = editor();
    for (auto _ : state) {
        state.PauseTiming();
        touch(edit);
        state.ResumeTiming();
        const int position = edit.findFirst(kNeedle);
        edit.select(position, int(kNeedle.size()));
        benchmark::DoNotOptimize(position);
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}
BENCHMARK(findAfterAnEdit)->Unit(benchmark::kMillisecond);

void findAgainUnchanged(benchmark::State& state)
{
    TRichEdit& edit = editor();
    for (auto _ : state) {
        const int position = edit.findFirst(kNeedle);
        edit.select(position, int(kNeedle.size()));
        benchmark::DoNotOptimize(position);
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}
BENCHMARK(findAgainUnchanged)->Unit(benchmark::kMillisecond);

void baselineIndexOf(benchmark::State& state)
{
    const QString text = editor().wholeDocument()->toRawText();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(kNeedle));
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}
BENCHMARK(baselineIndexOf)->Unit(benchmark::kMillisecond);

// The first search in a document: the whole document read into a new index.
void firstFindInADocument(benchmark::State& state)
{
    TRichEdit& edit = editor();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainTextIndex(edit.wholeDocument()->toRawText()).indexOf(kNeedle));
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}
BENCHMARK(firstFindInADocument)->Unit(benchmark::kMillisecond);

void plainTextWithCrLf(benchmark::State& state)
{
    TRichEdit& edit = editor();
    for (auto _ : state) {
        state.PauseTiming();
        touch(edit);
        state.ResumeTiming();
        benchmark::DoNotOptimize(edit.Text());
    }
    state.SetBytesProcessed(state.iterations() * kDocumentBytes);
}
BENCHMARK(plainTextWithCrLf)->Unit(benchmark::kMillisecond);

} // namespace
