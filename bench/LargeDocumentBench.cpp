// Large and odd-shaped documents in the editor control, action by action: open until shown and
// until whole,
// Ctrl+End, a key at the start, the middle and the end, Select all, Delete of everything, its
// Undo, and Find of a word near the end; then, in a second child, the layout Qt goes on with
// between events once the document is shown, left alone until it reaches the end, and a
// Ctrl+End after it. Beside each figure the same action in a QTextEdit
// given the same text by Qt's own setPlainText, measured in the same run. Every document is
// handled in a child process of its own with a time limit, so its peak memory is its own and
// a document that freezes the editor shows as a time-out instead of stopping the run. Where
// LibreOffice is installed, its conversion of each formatted file to text is timed beside.
//
//   bench_large_documents                 the whole table (1, 10 and 50 MB and the odd shapes)
//   bench_large_documents 1 10            only those sizes of formatted RTF, in MB
//   bench_large_documents shapes          only the odd shapes
//   bench_large_documents --write 10 f.rtf  writes the 10 MB document, to try by hand
//   bench_large_documents --write-shape 4 f.rtf  writes the fifth odd shape (counted from 0)

#include "Rtf.h"
#include "TRichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kChildSeconds = 300;
constexpr const char* kLateWord = "zanzibar";

// ---- the documents --------------------------------------------------------------------------

const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed",
                              "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore", "magna",
                              "aliqua", "enim", "ad", "minim", "veniam", "quis", "nostrud", "exercitation"};

// A report as word processors write it: paragraphs of about a hundred words, a change of
// face, size, weight, slant, underline or colour every word or two, a late word near the end.
std::string formattedRtf(std::size_t bytes)
{
    std::mt19937 random(2);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fprq2 Liberation Serif;}"
                      "{\\f1\\fswiss\\fprq2 Liberation Sans;}{\\f2\\fmodern\\fprq1 DejaVu Sans Mono;}}"
                      "{\\colortbl;\\red0\\green0\\blue128;\\red60\\green0\\blue128;\\red120\\green0\\blue128;}\n";
    rtf.reserve(bytes + 4096);
    int word = 0;
    while (rtf.size() + 200 < bytes) {
        rtf += "{\\f" + std::to_string(random() % 3) + "\\fs" + std::to_string(20 + 2 * (random() % 6));
        if (random() % 2)
            rtf += "\\b";
        if (random() % 3 == 0)
            rtf += "\\i";
        if (random() % 5 == 0)
            rtf += "\\ul";
        if (random() % 3 == 0)
            rtf += "\\cf" + std::to_string(1 + random() % 3);
        rtf += ' ';
        rtf += kWords[random() % std::size(kWords)];
        rtf += "} ";
        if (++word % 100 == 0)
            rtf += "\\par\n";
    }
    rtf += "\\par ";
    rtf += kLateWord;
    rtf += " fine\\par\n}";
    return rtf;
}

std::string oneLineOfLetters(std::size_t bytes)
{
    std::string text;
    for (std::size_t index = 0; index < bytes; ++index)
        text += char('a' + index % 26);
    return text;
}

std::string oneLineOfWords(std::size_t bytes)
{
    std::mt19937 random(4);
    std::string text;
    while (text.size() < bytes) {
        text += kWords[random() % std::size(kWords)];
        text += ' ';
    }
    return text;
}

// About 105,000 distinct formats: every size from \fs1 to \fs3276 under the 32 combinations
// of five styles, each naming a face of 256 letters.
std::string manyFormats()
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss " + std::string(256, 'F') + ";}}\n";
    static const char* const kStyles[] = {"\\b", "\\i", "\\ul", "\\strike", "\\super"};
    for (int combination = 0; combination < 32; ++combination)
        for (int size = 1; size <= 3276; ++size) {
            rtf += "{\\plain\\f0\\fs" + std::to_string(size);
            for (int style = 0; style < 5; ++style)
                if (combination & (1 << style))
                    rtf += kStyles[style];
            rtf += " x}";
        }
    return rtf + "}";
}

// A table of 5,000 faces and a text that names a different one every few letters.
std::string manyFontNumbers()
{
    constexpr int kFonts = 5000;
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int font = 0; font < kFonts; ++font)
        rtf += "{\\f" + std::to_string(font) + "\\fnil Face " + std::to_string(font) + ";}";
    rtf += "}\n";
    std::mt19937 random(5);
    while (rtf.size() < 2'800'000) {
        rtf += "\\f" + std::to_string(random() % kFonts) + " ab ";
        if (random() % 200 == 0)
            rtf += "\\par\n";
    }
    return rtf + "}";
}

std::string hundredThousandFonts()
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int font = 0; font < 100'000; ++font)
        rtf += "{\\f" + std::to_string(font) + "\\fswiss\\fcharset0 Font number " + std::to_string(font) + ";}";
    rtf += "}\n";
    for (int line = 0; line < 200; ++line)
        rtf += "\\f" + std::to_string(line * 499) + " Some text in a font of the table.\\par\n";
    return rtf + "}";
}

struct Shape {
    const char* name;
    std::string (*make)();
    const char* lateWord; ///< nullptr: no Find row
};

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> list = {
        {"one line of 100,000 letters", [] { return oneLineOfLetters(100'000); }, "vwxyz"},
        {"one line of 1 MB of words", [] { return oneLineOfWords(1 << 20); }, nullptr},
        {"1 MB of NUL bytes", [] { return std::string(1 << 20, '\0'); }, nullptr},
        {"105,000 distinct formats", manyFormats, nullptr},
        {"thousands of font numbers", manyFontNumbers, nullptr},
        {"100,000 fonts in the table", hundredThousandFonts, "table"},
    };
    return list;
}

// ---- one document in a child -------------------------------------------------------------

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// The action's events are handled and what it changed is painted, as a user would see it.
void shown(QTextEdit&)
{
    QApplication::processEvents();
    QApplication::processEvents();
}

void press(QTextEdit& edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&edit, &down);
    QApplication::sendEvent(&edit, &up);
}

// The processor time of this process: the machines these run on are shared, and a wall
// clock would time the other work too. The editor's work is all on one thread.
double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// With ZNS_BENCH_TRACE set, each action's start on the monotonic clock goes to the error
// output, to find it in a profile recorded with `perf record -k CLOCK_MONOTONIC`.
void trace(const char* row)
{
    static const bool tracing = qEnvironmentVariableIsSet("ZNS_BENCH_TRACE");
    if (!tracing)
        return;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "%s at %.6f\n", row, double(now.tv_sec) + now.tv_nsec / 1e9);
}

// With ZNS_BENCH_MEMORY set, the resident size and its peak so far go to the error output
// after each stage, to see which one sets the peak.
void memoryAt(const char* stage)
{
    static const bool tracing = qEnvironmentVariableIsSet("ZNS_BENCH_MEMORY");
    if (!tracing)
        return;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    double resident = 0;
    double peak = 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            resident = line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
        else if (line.startsWith("VmHWM:"))
            peak = line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    std::fprintf(stderr, "memory after %-22s resident %7.1f MB, peak %7.1f MB\n", stage, resident, peak);
}

// The processor time of the editor's thread alone: how long the window could not answer.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

class Timer {
public:
    explicit Timer(const char* row) : m_row(row), m_start(processorSeconds()) { trace(row); }
    ~Timer() { std::printf("%s\t%.6f\n", m_row, processorSeconds() - m_start); std::fflush(stdout); }

private:
    const char* m_row;
    double m_start;
};

// Five keys typed where the caret is; the figure is their mean.
void typeKeys(QTextEdit& edit, const char* row)
{
    trace(row);
    const double start = processorSeconds();
    for (int key = 0; key < 5; ++key) {
        press(edit, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        shown(edit);
    }
    std::printf("%s\t%.6f\n", row, (processorSeconds() - start) / 5);
    std::fflush(stdout);
}

// An editor shown unwrapped in an 800 x 600 window with the focus, as the program shows its own.
void showReady(QTextEdit& edit)
{
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.resize(800, 600);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    shown(edit);
}

// The file's content pasted into an empty editor: as RTF when it is RTF, else as text.
int runPasteChild(const QString& fileName)
{
    std::printf("before\t%.1f\n", peakMegabytes());
    TRichEdit edit;
    showReady(edit);
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    auto* data = new QMimeData;
    if (bytes.startsWith("{\\rtf"))
        data->setData(QStringLiteral("text/rtf"), bytes);
    else
        data->setText(QString::fromLatin1(bytes));
    QApplication::clipboard()->setMimeData(data);
    shown(edit);
    {
        Timer timer("paste");
        edit.paste();
        shown(edit);
    }
    std::printf("peak memory\t%.1f\n", peakMegabytes());
    return 0;
}

// The file opened in `edit`: by the editor's own open when it is `ours`, else as Qt's own
// plain-text document of the same characters.
void openFile(QTextEdit& edit, TRichEdit& ours, const QString& fileName)
{
    if (&edit == &ours) {
        ours.LoadFromFile(fileName);
        return;
    }
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const rtf::Document model = rtf::readDocument(std::string_view(bytes.constData(), bytes.size()));
    QString text = QString::fromUtf16(model.text.data(), qsizetype(model.text.size()));
    text.replace(QChar(rtf::kParagraphEnd), QLatin1Char('\n'));
    edit.setPlainText(text);
}

// The document opened and left alone: Qt goes on laying it out between events. The processor
// time from the whole document shown until the layout has reached its end, the longest turn
// of the event loop meanwhile (how long a key pressed then could wait), and a Ctrl+End after.
int runIdleChild(const QString& way, const QString& fileName)
{
    TRichEdit ours;
    QTextEdit theirs;
    QTextEdit& edit = way == QLatin1String("editor, idle") ? static_cast<QTextEdit&>(ours) : theirs;
    showReady(edit);
    const double openStart = processorSeconds();
    openFile(edit, ours, fileName);
    while (ours.filling() && processorSeconds() - openStart < kChildSeconds)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto laidOutToTheEnd = [&edit] {
        const QTextBlock last = edit.document()->lastBlock();
        return last.layout() && last.layout()->lineCount() > 0;
    };
    // Wakes the loop should the layout have nothing more to ask of it.
    QTimer wake;
    wake.start(100);
    trace("layout between events");
    const double start = processorSeconds();
    double longest = 0;
    while (!laidOutToTheEnd() && processorSeconds() - start < kChildSeconds) {
        const double turnStart = threadSeconds();
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, threadSeconds() - turnStart);
    }
    std::printf("layout between events\t%.6f\n", processorSeconds() - start);
    std::printf("layout between events, longest wait\t%.6f\n", longest);
    std::fflush(stdout);
    shown(edit);
    {
        Timer timer("Ctrl+End, once laid out");
        press(edit, Qt::Key_End, Qt::ControlModifier);
        while (!edit.textCursor().atEnd() && processorSeconds() - start < kChildSeconds)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        shown(edit);
    }
    return 0;
}

int runChild(const QString& way, const QString& fileName, const QString& lateWord)
{
    if (way == QLatin1String("paste"))
        return runPasteChild(fileName);
    if (way.endsWith(QLatin1String(", idle")))
        return runIdleChild(way, fileName);
    std::printf("before\t%.1f\n", peakMegabytes());
    TRichEdit ours;
    QTextEdit theirs;
    QTextEdit& edit = way == QLatin1String("editor") ? static_cast<QTextEdit&>(ours) : theirs;
    showReady(edit);
    // A large file shows its first screens while the rest is built on another thread: "open,
    // shown" is the editor's thread until the window is painted, "open, whole" the whole
    // process until the whole document is shown.
    const double openStart = processorSeconds();
    const double openThreadStart = threadSeconds();
    trace("open, shown");
    openFile(edit, ours, fileName);
    shown(edit);
    std::printf("open, shown\t%.6f\n", threadSeconds() - openThreadStart);
    memoryAt("open, shown");
    // A key pressed at once, while the rest is built: "open, longest wait" is the longest the
    // window then goes without answering (the key itself, or one turn of the event loop) until
    // the whole document is shown and the key has moved the caret there. A key that moves, not
    // one that types: an edit would change how Qt lays out the rest, and so the rows after.
    trace("open, whole");
    double longest = 0;
    const auto turn = [&longest](const std::function<void()>& work) {
        const double start = threadSeconds();
        work();
        longest = std::max(longest, threadSeconds() - start);
    };
    turn([&edit] { press(edit, Qt::Key_Right); });
    while ((ours.filling() || edit.textCursor().position() != 1) && processorSeconds() - openStart < kChildSeconds)
        turn([] { QApplication::processEvents(QEventLoop::WaitForMoreEvents); });
    shown(edit);
    std::printf("open, whole\t%.6f\n", processorSeconds() - openStart);
    std::printf("open, longest wait\t%.6f\n", longest);
    memoryAt("open, whole");
    std::fflush(stdout);
    {
        // Until the caret is at the end: a key that needs the layout of the whole document may
        // wait for it while the window goes on answering.
        trace("Ctrl+End");
        const double start = processorSeconds();
        longest = 0;
        turn([&edit] { press(edit, Qt::Key_End, Qt::ControlModifier); });
        while (!edit.textCursor().atEnd() && processorSeconds() - start < kChildSeconds)
            turn([] { QApplication::processEvents(QEventLoop::WaitForMoreEvents); });
        shown(edit);
        std::printf("Ctrl+End\t%.6f\n", processorSeconds() - start);
        std::printf("Ctrl+End, longest wait\t%.6f\n", longest);
        memoryAt("Ctrl+End");
        std::fflush(stdout);
    }
    typeKeys(edit, "key at the end");
    press(edit, Qt::Key_Home, Qt::ControlModifier);
    shown(edit);
    typeKeys(edit, "key at the start");
    {
        QTextCursor middle(edit.document());
        middle.setPosition(edit.document()->characterCount() / 2);
        edit.setTextCursor(middle);
        edit.ensureCursorVisible();
        shown(edit);
    }
    typeKeys(edit, "key in the middle");
    memoryAt("keys");
    if (!lateWord.isEmpty()) {
        Timer timer("Find of a late word");
        if (&edit == &ours) {
            const int position = ours.findFirst(lateWord);
            if (position >= 0)
                ours.select(position, int(lateWord.size()));
        } else {
            const QTextCursor found = theirs.document()->find(lateWord);
            theirs.setTextCursor(found);
            theirs.ensureCursorVisible();
        }
        shown(edit);
    }
    memoryAt("Find");
    {
        Timer timer("Select all");
        press(edit, Qt::Key_A, Qt::ControlModifier);
        shown(edit);
    }
    memoryAt("Select all");
    {
        Timer timer("delete all");
        press(edit, Qt::Key_Delete);
        shown(edit);
    }
    memoryAt("delete all");
    {
        Timer timer("its undo");
        press(edit, Qt::Key_Z, Qt::ControlModifier);
        shown(edit);
    }
    memoryAt("its undo");
    std::printf("peak memory\t%.1f\n", peakMegabytes());
    return 0;
}

// ---- the table -----------------------------------------------------------------------------

const char* const kRows[] = {"open, shown", "open, whole", "open, longest wait", "Ctrl+End", "Ctrl+End, longest wait",
                             "layout between events", "layout between events, longest wait", "Ctrl+End, once laid out",
                             "key at the start",    "key in the middle",
                             "key at the end", "Find of a late word", "Select all", "delete all",
                             "its undo"};

using Figures = std::map<std::string, double>;

Figures inChild(const char* way, const QString& fileName, const char* lateWord, bool& timedOut)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromLatin1(way), fileName, QString::fromLatin1(lateWord)});
    timedOut = !child.waitForFinished(kChildSeconds * 1000);
    if (timedOut) {
        child.kill();
        child.waitForFinished(-1);
    }
    Figures figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2)
            figures[fields[0].toStdString()] = fields[1].toDouble();
    }
    return figures;
}

void writeFile(const QString& name, const std::string& bytes)
{
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes.data(), qint64(bytes.size()));
}

// LibreOffice's conversion of the file to text, on the wall clock (it is another program, of
// several processes); a negative figure when soffice is not there or did not finish.
double libreOfficeSeconds(const QString& fileName)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return -1;
    const QTemporaryDir work;
    QProcess convert;
    convert.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    // A profile of its own, so that no other LibreOffice running here takes the job over.
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt"),
                            QStringLiteral("--outdir"), work.path(), fileName});
    if (!convert.waitForFinished(kChildSeconds * 1000)) {
        convert.kill();
        convert.waitForFinished(-1);
        return -1;
    }
    return convert.exitCode() == 0 ? clock.nsecsElapsed() / 1e9 : -1;
}

void printDocument(const char* title, const std::string& bytes, const QString& fileName, const char* lateWord,
                   bool withLibreOffice = false)
{
    writeFile(fileName, bytes);
    bool oursTimedOut = false;
    bool theirsTimedOut = false;
    Figures ours = inChild("editor", fileName, lateWord, oursTimedOut);
    Figures theirs = inChild("qt", fileName, lateWord, theirsTimedOut);
    bool idleTimedOut = false;
    ours.merge(inChild("editor, idle", fileName, "", idleTimedOut));
    oursTimedOut = oursTimedOut || idleTimedOut;
    theirs.merge(inChild("qt, idle", fileName, "", idleTimedOut));
    theirsTimedOut = theirsTimedOut || idleTimedOut;
    bool pasteTimedOut = false;
    const Figures pasted = inChild("paste", fileName, "", pasteTimedOut);
    std::printf("\n%s, %.2f MB\n", title, bytes.size() / 1048576.0);
    std::printf("  %-36s %12s %12s %8s\n", "action", "editor", "Qt plain", "ratio");
    const auto figure = [](const Figures& figures, const char* row, bool timedOut) {
        char text[32];
        if (figures.count(row))
            std::snprintf(text, sizeof text, "%.1f ms", figures.at(row) * 1000);
        else
            std::snprintf(text, sizeof text, "%s", timedOut ? "timed out" : "-");
        return std::string(text);
    };
    for (const char* row : kRows) {
        if (!lateWord && std::strcmp(row, "Find of a late word") == 0)
            continue;
        const bool both = ours.count(row) && theirs.count(row) && theirs.at(row) > 0;
        std::printf("  %-36s %12s %12s", row, figure(ours, row, oursTimedOut).c_str(),
                    figure(theirs, row, theirsTimedOut).c_str());
        if (both)
            std::printf(" %8.2f", ours.at(row) / theirs.at(row));
        std::printf("\n");
    }
    // The paste is set beside the editor's own open of the same file.
    std::printf("  %-36s %12s %12s", "paste of the same", figure(pasted, "paste", pasteTimedOut).c_str(), "");
    if (pasted.count("paste") && ours.count("open, whole") && ours.at("open, whole") > 0)
        std::printf(" %8.2f   (x our open)", pasted.at("paste") / ours.at("open, whole"));
    std::printf("\n");
    const auto memory = [](const Figures& figures) {
        return figures.count("peak memory") ? figures.at("peak memory") - figures.at("before") : 0.0;
    };
    std::printf("  %-36s %9.1f MB %9.1f MB", "peak memory, added", memory(ours), memory(theirs));
    if (memory(theirs) > 0)
        std::printf(" %8.2f", memory(ours) / memory(theirs));
    std::printf("   (%.1f x the file)\n", memory(ours) / (bytes.size() / 1048576.0));
    if (withLibreOffice) {
        const double libreOffice = libreOfficeSeconds(fileName);
        if (libreOffice >= 0)
            std::printf("  %-36s %9.1f s, wall clock\n", "LibreOffice to text", libreOffice);
        else
            std::printf("  %-36s %12s\n", "LibreOffice to text", "-");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLatin1(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        writeFile(QString::fromLocal8Bit(argv[3]), formattedRtf(std::size_t(std::atoi(argv[2])) << 20));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-shape") == 0) {
        const std::size_t index = std::size_t(std::atoi(argv[2]));
        if (index >= shapes().size())
            return 1;
        writeFile(QString::fromLocal8Bit(argv[3]), shapes()[index].make());
        return 0;
    }

    std::vector<int> sizes;
    bool withShapes = argc == 1;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "shapes") == 0)
            withShapes = true;
        else
            sizes.push_back(std::atoi(argv[index]));
    }
    if (argc == 1)
        sizes = {1, 10, 50};
    QTemporaryDir folder;
    std::printf("Each figure is the processor time of one action until the window is painted again (a key:\n"
                "the mean of five); the baseline is a QTextEdit given the same characters by setPlainText,\n"
                "in the same run.\n");
    for (int megabytes : sizes) {
        const std::string title = std::to_string(megabytes) + " MB of formatted RTF";
        printDocument(title.c_str(), formattedRtf(std::size_t(megabytes) << 20),
                      folder.filePath(QStringLiteral("formatted-%1.rtf").arg(megabytes)), kLateWord, true);
    }
    if (withShapes)
        for (std::size_t index = 0; index < shapes().size(); ++index)
            printDocument(shapes()[index].name, shapes()[index].make(),
                          folder.filePath(QStringLiteral("shape-%1").arg(index)), shapes()[index].lateWord);
    return 0;
}
