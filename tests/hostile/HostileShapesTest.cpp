// Inputs of the shapes that once hung the program, crashed it or kept it busy, made small
// but shaped like the originals. Each runs in a child process of this program, started
// with the row's name and ended at a time limit, so that a hang or a crash fails its own
// row by name and the rows after it still run.

#include "TestPictures.h"
#include "Exceptions.h"
#include "GuiTest.h"
#include "NestedTables.h"
#include "Rtf.h"
#include "Startup.h"
#include "TApplication.h"
#include "TForm.h"
#include "TMenuItem.h"
#include "TRichEdit.h"
#include "ProgramTemporaryFolder.h"
#include "TemporaryFolder.h"
#include "Unit1.h"
#include "layout/OnDemandLayout.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string_view>

namespace {

constexpr const char* kShapeOption = "--shape";

// What a row found wrong, printed by the child; the child's exit status is the verdict.
bool g_failed = false;

void require(bool holds, const QString& what)
{
    if (holds)
        return;
    g_failed = true;
    std::fprintf(stderr, "  not so: %s\n", qPrintable(what));
}

// The processor time this process has used, in seconds: the machine is shared, so a wall
// clock would time the others' work too.
double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

QByteArray repeated(const QByteArray& piece, int count)
{
    QByteArray out;
    out.reserve(piece.size() * count);
    for (int index = 0; index < count; ++index)
        out += piece;
    return out;
}

bool writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TRichEdit& editor()
{
    return *Form1->RichEdit1;
}

// Lets the editor finish what it does after an input: a staged fill, the layout of what is
// not shown yet, the paint.
void settle()
{
    QApplication::processEvents();
    while (editor().busy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    editor().viewport()->repaint();
    QApplication::processEvents();
}

// Lets the editor finish also the layout of what is not shown, which it does between events.
void settleWhole()
{
    settle();
    const OnDemandLayout* layout = OnDemandLayout::of(editor().wholeDocument());
    while (layout && !layout->whole())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The share of the processor the program takes while nobody touches it, over two seconds.
double idleShare()
{
    constexpr int kIdleMs = 2000;
    const double start = processorSeconds();
    QTest::qWait(kIdleMs);
    return (processorSeconds() - start) / (kIdleMs / 1000.0);
}

// Opens a file as a person does, its name typed in the Open dialog.
void openThroughCommand(const QString& fileName)
{
    answerNextModal([&](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        field->setText(fileName);
        QTest::keyClick(field, Qt::Key_Return);
    });
    Form1->Apri1->Click();
    settle();
}

// Saves as a person does, the name typed in the Save dialog.
void saveThroughCommand(const QString& fileName)
{
    answerNextModal([&](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        field->setText(fileName);
        QTest::keyClick(field, Qt::Key_Return);
    });
    Form1->Salva1->Click();
    settle();
}

void pasteOffer(QMimeData* data)
{
    QApplication::clipboard()->setMimeData(data);
    editor().paste();
    settle();
}

// A document of `count` pictures, each the PNG `png` (hex) after a word, in one paragraph: a
// screen shows hundreds of them.
QByteArray picturesDocument(const QByteArray& png, int count)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
        + repeated("foto {\\pict\\pngblip\\picw10\\pich10\\picwgoal150\\pichgoal150 " + png + "}\n", count) + "}";
}

// The PNG signature and the start of its header chunk, cut off: no program can decode it.
constexpr const char* kCutPng = "89504e470d0a1a0a0000000d4948445200";
// A whole PNG of 10 by 10 pixels, as hex.
QByteArray wholePng()
{
    return solidPng(QSize(10, 10)).toHex();
}

// Opens a document of 20,000 pictures, waits for it to be shown and measures the idle;
// then saves it and reads the pictures back.
void picturesStayIdleAndKeepTheirBytes(const QByteArray& png)
{
    const TemporaryFolder folder;
    const QString original = folder.filePath(QStringLiteral("pictures.rtf"));
    const QString saved = folder.filePath(QStringLiteral("saved.rtf"));
    constexpr int kCount = 20'000;
    require(writeBytes(original, picturesDocument(png, kCount)), QStringLiteral("the document is written"));
    editor().window()->resize(1600, 1000);
    openThroughCommand(original);
    // The caret blinks in an active window, and each blink paints the pictures around it.
    editor().window()->activateWindow();
    require(QTest::qWaitForWindowActive(editor().window()), QStringLiteral("the window is active"));
    editor().setFocus();
    settleWhole();
    require(editor().Text().count(QStringLiteral("foto")) == kCount, QStringLiteral("every picture's word is shown"));
    const double share = idleShare();
    require(share < 0.25, QStringLiteral("the program is idle once shown (%1 % of a core)").arg(share * 100, 0, 'f', 1));

    saveThroughCommand(saved);
    const QByteArray written = readBytes(saved);
    const std::optional<rtf::Document> document = rtf::readRtf(std::string_view(written.constData(), written.size()));
    require(document.has_value(), QStringLiteral("the saved file is RTF"));
    if (!document)
        return;
    const QByteArray bytes = QByteArray::fromHex(png);
    int kept = 0;
    for (const rtf::Picture& picture : document->pictures)
        kept += picture.format == rtf::PictureFormat::Png && QByteArray::fromStdString(picture.data) == bytes;
    require(document->pictures.size() == kCount && kept == kCount,
            QStringLiteral("Save keeps every picture's bytes (%1 of %2 pictures kept)").arg(kept).arg(document->pictures.size()));
}

void brokenPictures()
{
    picturesStayIdleAndKeepTheirBytes(kCutPng);
}

void validPictures()
{
    picturesStayIdleAndKeepTheirBytes(wholePng());
}

// Opens `bytes` as a file through the Open command, then types at its end.
void opensAndTakesKeys(const QByteArray& bytes, const QString& expected)
{
    const TemporaryFolder folder;
    const QString fileName = folder.filePath(QStringLiteral("shape.rtf"));
    require(writeBytes(fileName, bytes), QStringLiteral("the file is written"));
    openThroughCommand(fileName);
    require(editor().Text().contains(expected), QStringLiteral("the text arrives: ") + expected.left(40));
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&editor(), QStringLiteral("fine"));
    settle();
    require(editor().Text().endsWith(QLatin1String("fine")), QStringLiteral("a key typed at the end arrives"));
}

void oneHugeLine()
{
    QByteArray line;
    line.reserve(20 << 20);
    while (line.size() < (20 << 20))
        line += "casa mare ";
    opensAndTakesKeys(line + "ultima", QStringLiteral("mare ultima"));
}

void hugePaste()
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int paragraph = 0; rtf.size() < (8 << 20); ++paragraph)
        rtf += "riga " + QByteArray::number(paragraph) + " {\\b grassetto} e {\\i corsivo} di un testo incollato\\par\n";
    rtf += "ultima riga}";
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), rtf);
    pasteOffer(data);
    require(editor().Text().contains(QLatin1String("ultima riga")), QStringLiteral("the pasted text arrives"));
}

void nestedTablesPasted(int depth)
{
    QString html = QStringLiteral("<html><body>");
    for (int level = 0; level < depth; ++level)
        html += QStringLiteral("<table><tr><td>");
    html += QStringLiteral("centro");
    for (int level = 0; level < depth; ++level)
        html += QStringLiteral("</td></tr></table>");
    auto* data = new QMimeData;
    data->setHtml(html + QStringLiteral("</body></html>"));
    pasteOffer(data);
    require(editor().Text().contains(QLatin1String("centro")), QStringLiteral("the innermost cell's text arrives"));
}

// Text in ever other code pages: in the current one (\\ansicpg), in the one of a group
// (\\pc, \\mac), back and forth thousands of times.
void codePageSwitches()
{
    const QByteArray piece = "{\\ansicpg1251\\'e0}{\\pc\\'e0}{\\mac\\'8a}{\\ansicpg1253\\'e1}{\\pca\\'e0}\n";
    opensAndTakesKeys("{\\rtf1\\ansi " + repeated(piece, 50'000) + "ultima}", QStringLiteral("ultima"));
}

// 100,000 runs, each of a colour of its own.
void formatBomb()
{
    constexpr int kColours = 100'000;
    QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;";
    for (int colour = 1; colour <= kColours; ++colour)
        rtf += "\\red" + QByteArray::number(colour & 0xFF) + "\\green" + QByteArray::number((colour >> 8) & 0xFF) + "\\blue"
            + QByteArray::number(colour >> 16) + ";";
    rtf += "}";
    for (int colour = 1; colour <= kColours; ++colour)
        rtf += "{\\cf" + QByteArray::number(colour) + " x}";
    opensAndTakesKeys(rtf + " ultima}", QStringLiteral("xxx ultima"));
}

void nestedTablesOpened(int depth)
{
    opensAndTakesKeys(QByteArray::fromStdString(wordNestedTables(depth)), QStringLiteral("text%1").arg(depth));
}

void deepGroups()
{
    opensAndTakesKeys("{\\rtf1 " + repeated("{\\b a", 100'000) + "ultima}", QStringLiteral("aaa"));
}

// A name with '"' in it, which Qt's dialog reads as the start of a list of names.
void nameWithQuotes()
{
    const TemporaryFolder folder;
    const QString fileName = folder.filePath(QStringLiteral("a \"citazione\" qui.rtf"));
    editor().setPlainText(QStringLiteral("tra virgolette"));
    saveThroughCommand(fileName);
    require(QDir(folder.path()).entryList(QDir::Files) == QStringList{QStringLiteral("a \"citazione\" qui.rtf")},
            QStringLiteral("the file saved has the name given, and no other is made"));
    editor().setPlainText(QString());
    openThroughCommand(fileName);
    require(editor().Text() == QLatin1String("tra virgolette"), QStringLiteral("the file opens by the same name"));
}

void saveToFullDevice()
{
    editor().setPlainText(QStringLiteral("da salvare"));
    bool failedAsAStream = false;
    try {
        editor().SaveToFile(QStringLiteral("/dev/full"));
    } catch (const EStreamError&) {
        failedAsAStream = true;
    }
    require(failedAsAStream, QStringLiteral("a save to a full device fails with a stream failure"));
    require(editor().Text() == QLatin1String("da salvare"), QStringLiteral("the text stays as it was"));
}

struct Row {
    const char* name;
    int seconds; ///< the time limit of the child
    std::function<void()> run;
};

// A new shape is one row.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        {"20,000 pictures that cannot be decoded", 60, brokenPictures},
        {"20,000 valid pictures", 60, validPictures},
        {"a line of 20 MB", 60, oneHugeLine},
        {"a paste of 8 MB of RTF", 60, hugePaste},
        {"HTML of tables nested 200 deep pasted", 60, [] { nestedTablesPasted(200); }},
        {"tables nested 50 deep, Word's way", 60, [] { nestedTablesOpened(50); }},
        {"tables nested 500 deep, Word's way", 60, [] { nestedTablesOpened(500); }},
        {"250,000 code page switches", 60, codePageSwitches},
        {"100,000 formats", 60, formatBomb},
        {"100,000 nested groups", 60, deepGroups},
        {"a file name with quotes", 30, nameWithQuotes},
        {"a save to /dev/full", 30, saveToFullDevice},
    };
    return table;
}

int runShape(int argc, char** argv, const QString& name)
{
    const ProgramTemporaryFolder temporaryFolder;
    TApplication application(argc, argv);
    createWindows();
    Application->MainForm()->Show();
    QApplication::processEvents();
    for (const Row& row : rows()) {
        if (name == QLatin1String(row.name)) {
            try {
                row.run();
            } catch (const std::exception& failure) {
                require(false, QStringLiteral("no failure escapes: ") + QString::fromUtf8(failure.what()));
            }
            return g_failed ? 1 : 0;
        }
    }
    std::fprintf(stderr, "no shape named %s\n", qPrintable(name));
    return 2;
}

} // namespace

TEST(HostileShapes, EachShapeFinishesInItsTimeWithoutCrashing)
{
    for (const Row& row : rows()) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral("/proc/self/exe"), {QString::fromLatin1(kShapeOption), QString::fromUtf8(row.name)});
        ASSERT_TRUE(child.waitForStarted()) << row.name;
        if (!child.waitForFinished(row.seconds * 1000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << row.name << ": still running after " << row.seconds << " s";
        } else if (child.exitStatus() == QProcess::CrashExit) {
            ADD_FAILURE() << row.name << ": crashed";
        } else {
            EXPECT_EQ(child.exitCode(), 0) << row.name << ": failed (see above)";
        }
    }
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kShapeOption) == 0)
        return runShape(argc, argv, QString::fromUtf8(argv[2]));
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
