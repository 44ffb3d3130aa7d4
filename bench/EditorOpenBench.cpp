// A densely formatted RTF file of about 10 MB in the editor control: opened until shown
// and editable (first paint included), saved, and one keystroke in it; beside Qt's own
// setHtml of the same content and its toHtml for saving. Peak memory is measured in a
// child process per way of opening, so one does not inherit the other's peak.

#include "bridge/RichTextBridge.h"
#include "RtfSamples.h"
#include "Rtf.h"
#include "TRichEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr std::size_t kDocumentBytes = 10 * 1024 * 1024;

struct Fixture {
    QTemporaryDir folder;
    QString rtfFile;
    QString htmlFile;
    QString html;
    std::size_t rtfBytes = 0;
};

void writeFile(const QString& name, const char* data, std::size_t size)
{
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(data, static_cast<qint64>(size));
}

Fixture& fixture()
{
    static Fixture* made = [] {
        auto* result = new Fixture;
        std::string rtf;
        for (bench::Sample& sample : bench::makeSamples(kDocumentBytes))
            if (sample.name == "dense")
                rtf = std::move(sample.rtf);
        result->rtfBytes = rtf.size();
        result->rtfFile = result->folder.filePath(QStringLiteral("dense.rtf"));
        writeFile(result->rtfFile, rtf.data(), rtf.size());
        QTextDocument document;
        RichTextBridge::fillDocument(document, *rtf::readRtf(rtf));
        result->html = document.toHtml();
        result->htmlFile = result->folder.filePath(QStringLiteral("dense.html"));
        const QByteArray html = result->html.toUtf8();
        writeFile(result->htmlFile, html.constData(), static_cast<std::size_t>(html.size()));
        return result;
    }();
    return *made;
}

// Seconds per iteration of each benchmark, for the ratios printed at the end.
std::map<std::string, double>& seconds()
{
    static std::map<std::string, double> kept;
    return kept;
}

void record(benchmark::State& state, const char* name, double total)
{
    seconds()[name] = total / static_cast<double>(state.iterations());
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(fixture().rtfBytes) * state.iterations(),
                                                benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Shown and editable: the events of the change are handled and the first paint is done.
void showNow(QTextEdit& edit)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(edit.grab());
}

void openInEditor(TRichEdit& edit)
{
    edit.LoadFromFile(fixture().rtfFile);
    showNow(edit);
    // Until the whole document is shown: a large file shows its first screens long before
    // (bench_large_documents times both).
    edit.wholeDocument();
    showNow(edit);
}

void openWithSetHtml(QTextEdit& edit)
{
    edit.setHtml(fixture().html);
    showNow(edit);
}

// The key is handled, and so are the events it causes, the repaint of what it changed among them.
void typeOneKey(QTextEdit& edit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&edit, &press);
    QApplication::sendEvent(&edit, &release);
    QApplication::processEvents();
}

template <typename Edit>
Edit& shownEditor()
{
    static Edit* edit = [] {
        auto* made = new Edit;
        // Lines as long as their paragraphs, as the editor control shows them.
        made->setLineWrapMode(QTextEdit::NoWrap);
        made->resize(800, 600);
        made->show();
        made->setFocus();
        return made;
    }();
    return *edit;
}

void BM_OpenInEditor(benchmark::State& state)
{
    auto& edit = shownEditor<TRichEdit>();
    double total = 0;
    for (auto _ : state) {
        edit.clear();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        openInEditor(edit);
        total += since(start);
        state.SetIterationTime(since(start));
    }
    record(state, "open", total);
}

void BM_OpenWithSetHtml(benchmark::State& state)
{
    auto& edit = shownEditor<QTextEdit>();
    double total = 0;
    for (auto _ : state) {
        edit.clear();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        openWithSetHtml(edit);
        total += since(start);
        state.SetIterationTime(since(start));
    }
    record(state, "open baseline", total);
}

// The way not taken: the model poured into the document the widget already shows.
void BM_OpenFillingTheShownDocument(benchmark::State& state)
{
    auto& edit = shownEditor<TRichEdit>();
    QFile file(fixture().rtfFile);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    double total = 0;
    for (auto _ : state) {
        edit.clear();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        RichTextBridge::fillDocument(*edit.wholeDocument(), rtf::readDocument(bytes.toStdString()));
        showNow(edit);
        total += since(start);
        state.SetIterationTime(since(start));
    }
    record(state, "open into shown document", total);
}

void BM_SaveFromEditor(benchmark::State& state)
{
    auto& edit = shownEditor<TRichEdit>();
    openInEditor(edit);
    const QString target = fixture().folder.filePath(QStringLiteral("saved.rtf"));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        edit.SaveToFile(target);
        total += since(start);
        state.SetIterationTime(since(start));
    }
    record(state, "save", total);
}

void BM_SaveWithToHtml(benchmark::State& state)
{
    auto& edit = shownEditor<QTextEdit>();
    openWithSetHtml(edit);
    const QString target = fixture().folder.filePath(QStringLiteral("saved.html"));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QFile file(target);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(edit.document()->toHtml().toUtf8());
        file.close();
        total += since(start);
        state.SetIterationTime(since(start));
    }
    record(state, "save baseline", total);
}

template <typename Edit>
void keystrokes(benchmark::State& state, const char* name, void (*open)(Edit&),
                QTextEdit::LineWrapMode wrap = QTextEdit::NoWrap)
{
    // Only the editor typed in holds a large document, as in the program.
    shownEditor<TRichEdit>().clear();
    shownEditor<QTextEdit>().clear();
    auto& edit = shownEditor<Edit>();
    edit.setLineWrapMode(wrap);
    edit.activateWindow();
    edit.setFocus();
    open(edit);
    // Steady typing: the layout Qt finishes in the background after an open is done first.
    benchmark::DoNotOptimize(edit.document()->size());
    QTextCursor middle(edit.document());
    middle.setPosition(edit.document()->characterCount() / 2);
    edit.setTextCursor(middle);
    edit.ensureCursorVisible();
    showNow(edit);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        typeOneKey(edit);
        total += since(start);
        state.SetIterationTime(since(start));
    }
    seconds()[name] = total / static_cast<double>(state.iterations());
    edit.setLineWrapMode(QTextEdit::NoWrap);
}

void BM_KeystrokeInEditor(benchmark::State& state)
{
    keystrokes<TRichEdit>(state, "keystroke", openInEditor);
}

void BM_KeystrokeAfterSetHtml(benchmark::State& state)
{
    keystrokes<QTextEdit>(state, "keystroke baseline", openWithSetHtml);
}

// What the lines as long as their paragraphs cost a keystroke: the same with lines wrapped.
void BM_KeystrokeInEditorWrapped(benchmark::State& state)
{
    keystrokes<TRichEdit>(state, "keystroke wrapped", openInEditor, QTextEdit::WidgetWidth);
}

BENCHMARK(BM_OpenInEditor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithSetHtml)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFillingTheShownDocument)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFromEditor)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWithToHtml)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInEditor)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeAfterSetHtml)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInEditorWrapped)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

constexpr const char* kPeakOption = "--peak-memory-of=";

// The peak resident size of this process image in KiB. getrusage's ru_maxrss would also count
// the parent's peak, which a child keeps across exec.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

// In a child that has done nothing else: opens a file one way, prints the process's
// peak resident size in KiB before and after.
int measurePeak(const QString& way, const QString& fileName)
{
    const long before = peakKilobytes();
    if (way == QLatin1String("editor")) {
        shownEditor<TRichEdit>().LoadFromFile(fileName);
        showNow(shownEditor<TRichEdit>());
        shownEditor<TRichEdit>().wholeDocument();
        showNow(shownEditor<TRichEdit>());
    } else {
        QFile file(fileName);
        file.open(QIODevice::ReadOnly);
        shownEditor<QTextEdit>().setHtml(QString::fromUtf8(file.readAll()));
        showNow(shownEditor<QTextEdit>());
    }
    std::printf("%ld %ld\n", before, peakKilobytes());
    return 0;
}

std::pair<double, double> peakInChild(const char* way, const QString& fileName)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kPeakOption) + QLatin1String(way), fileName});
    child.waitForFinished(-1);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        return {0, 0};
    return {figures[0].toDouble() / 1024, figures[1].toDouble() / 1024};
}

void printRatios()
{
    const auto& kept = seconds();
    const auto line = [&](const char* what, const char* ours, const char* theirs, const char* baseline) {
        if (!kept.count(ours) || !kept.count(theirs))
            return;
        std::printf("%-28s %9.1f ms   %-34s %9.1f ms   ratio %.2f\n", what, kept.at(ours) * 1000, baseline,
                    kept.at(theirs) * 1000, kept.at(ours) / kept.at(theirs));
    };
    std::printf("\n%.1f MB of densely formatted RTF\n", fixture().rtfBytes / 1048576.0);
    line("open, shown and editable", "open", "open baseline", "Qt setHtml of the same content");
    line("open into the shown document", "open into shown document", "open", "open through a detached document");
    line("save", "save", "save baseline", "Qt toHtml of the same content");
    line("keystroke", "keystroke", "keystroke baseline", "keystroke after setHtml");
    line("keystroke, lines wrapped", "keystroke wrapped", "keystroke", "keystroke, lines unwrapped");
    const auto [editorBefore, editorPeak] = peakInChild("editor", fixture().rtfFile);
    const auto [htmlBefore, htmlPeak] = peakInChild("html", fixture().htmlFile);
    std::printf("%-28s %9.1f MB   %-34s %9.1f MB   ratio %.2f\n", "peak memory, open", editorPeak - editorBefore,
                "Qt setHtml of the same content", htmlPeak - htmlBefore,
                htmlPeak > htmlBefore ? (editorPeak - editorBefore) / (htmlPeak - htmlBefore) : 0.0);
    std::printf("%-28s %9.1f MB   (the whole process; %.1f MB before opening)\n", "peak memory, process",
                editorPeak, editorBefore);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    if (argc == 3 && std::strncmp(argv[1], kPeakOption, std::strlen(kPeakOption)) == 0)
        return measurePeak(QString::fromLatin1(argv[1] + std::strlen(kPeakOption)), QString::fromLocal8Bit(argv[2]));
    fixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
