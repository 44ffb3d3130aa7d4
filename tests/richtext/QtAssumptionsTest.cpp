// What the text engine and the editor take for granted of Qt's behaviour where Qt's
// documentation says nothing, or says it is private: one row each, named after the
// assumption and the code that relies on it, so that a Qt upgrade that breaks one fails by
// that name. (The steps copied from Qt's layout are checked apart, by OnDemandLayoutTest.)
// The code that relies on a row names it where it does.

#include "large/InputHold.h"
#include "layout/OnDemandLayout.h"
#include "layout/QtLayoutPacer.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWindow>
// Qt's own marker of an event as the window system's, the one its QTest uses (header only):
// the tests make spontaneous events with it as QTest does.
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Empty when the assumption holds, else what was seen instead.
using Check = std::function<std::string()>;

// One row of the table: the name is what a failure prints, so it states the assumption and the
// code relying on it, and the check does the trying out.
struct Assumption {
    const char* name;
    Check check;
    bool countsHeap = false; ///< measures with the C library's count of the heap
};

// Joins a description and a number into a failure message, so its result is never empty and always
// counts as a failed check.
std::string seen(const std::string& what, long long value)
{
    return what + " " + std::to_string(value);
}

// Paragraphs of a line or two at 400 pixels, `characters` in all.
QString paragraphs(int characters)
{
    // Whole paragraphs are added until the length is reached, so the text may run over by part of
    // one. Each ends in a line feed, which leaves an empty last paragraph in the document.
    QString text;
    for (int i = 0; text.size() < characters; ++i)
        text += QStringLiteral("Paragraph %1 with some words in it to fill a line or two of text.\n").arg(i);
    return text;
}

// A document Qt lays out lazily, as an editor 400 pixels wide shows it.
void fill(QTextDocument& document, int characters)
{
    // Asking for the layout creates it, so that it is there when the text comes and lays out its
    // first step at once. The width is set before the text for the same reason; a height of -1
    // means no division into pages.
    document.documentLayout();
    document.setPageSize(QSizeF(400, -1));
    document.setPlainText(paragraphs(characters));
}

// The characters laid out, when those are the first paragraphs and no others; else -1.
int laidOutPrefix(const QTextDocument& document)
{
    // A paragraph counts as laid out when its layout has lines. With paragraphs of 10, 20 and 30
    // characters, the first two laid out give 30, the first and third give -1, and none gives 0.
    int end = 0;
    bool ended = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool laid = block.layout()->lineCount() > 0;
        if (laid && ended)
            return -1;
        if (laid)
            end = block.position() + block.length();
        ended = ended || !laid;
    }
    return end;
}

// Asks the event dispatcher, which knows the timers an object has started even where the object
// does not show them. The cast is needed because the dispatcher takes a pointer to a non-const
// object.
std::vector<int> timerIntervals(const QObject& object)
{
    std::vector<int> intervals;
    for (const QAbstractEventDispatcher::TimerInfo& timer :
         QAbstractEventDispatcher::instance()->registeredTimers(const_cast<QObject*>(&object)))
        intervals.push_back(timer.interval);
    return intervals;
}

// Finds the timer by its interval alone, and gives -1 when the layout has none of that interval,
// which the checks read as no steps being due.
int stepTimerId(const QObject& layout)
{
    for (const QAbstractEventDispatcher::TimerInfo& timer :
         QAbstractEventDispatcher::instance()->registeredTimers(const_cast<QObject*>(&layout)))
        if (timer.interval == QtLayoutPacer::kQtStepTimerMs)
            return timer.timerId;
    return -1;
}

// Fills a document too long to be laid out at once and looks at the layout's timers before any
// event is processed, so that both must still be waiting.
std::string lazyLayoutStepsOnItsOwnTimer()
{
    QTextDocument document;
    fill(document, 1 << 20);
    const std::vector<int> intervals = timerIntervals(*document.documentLayout());
    const auto steps = std::count(intervals.begin(), intervals.end(), QtLayoutPacer::kQtStepTimerMs);
    if (steps != 1)
        return seen("timers of the step interval while the layout goes on:", steps);
    if (intervals.size() < 2)
        return "no second timer beside the steps'";
    // Asking for the size makes Qt lay out all that is left, after which no step timer may remain.
    document.documentLayout()->documentSize();
    if (stepTimerId(*document.documentLayout()) != -1)
        return "the step timer still runs once the layout is done";
    return {};
}

// Takes the length laid out by the new text as the measure of a smallest step, then asks for four
// more steps and compares each with it.
std::string askingLaysOutOneSmallestStep()
{
    QTextDocument document;
    fill(document, 1 << 21);
    const int first = laidOutPrefix(document);
    // At least something must be laid out, but less than an eighth of the text, or there would be
    // too little left to tell small steps from large ones.
    if (first <= 0 || first >= document.characterCount() / 8)
        return seen("characters laid out at once by a new text:", first);
    int before = first;
    for (int i = 0; i < 4; ++i) {
        if (!QtLayoutPacer::step(document))
            return "a step did not go on";
        const int now = laidOutPrefix(document);
        if (now < 0)
            return "the paragraphs laid out are not the first ones";
        // To the next mark: about the first step's length, never Qt's doubled steps.
        if (now <= before || now - before > 2 * first)
            return seen("characters laid out by one step:", now - before) + seen(", the first step", first);
        before = now;
    }
    return {};
}

// Drives the layout by its own timer events and notes the largest step. The text of 1 << 22, about
// 4.2 million, characters is long enough that twelve steps of 200,000, 2.4 million in all, do not
// reach its end.
std::string ownTimerStepsDouble()
{
    QTextDocument document;
    fill(document, 1 << 22);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const int timer = stepTimerId(*layout);
    if (timer == -1)
        return "no step timer";
    int before = laidOutPrefix(document);
    const int smallest = before;
    int largest = 0;
    for (int i = 0; i < 12; ++i) {
        // The event is made by hand with the timer's number, so the step is taken at once, without
        // waiting for the timer or running other events.
        QTimerEvent tick(timer);
        QCoreApplication::sendEvent(layout, &tick);
        const int now = laidOutPrefix(document);
        largest = std::max(largest, now - before);
        before = now;
    }
    // The lower bound shows that the steps grew near to the limit. The upper one leaves room for a
    // step to run on past 200,000 to the end of its stretch.
    if (largest < 150'000 || largest > 200'000 + 2 * smallest)
        return seen("largest step, in characters:", largest);
    return {};
}

// Sets the empty page before the text, so that the text arrives at a layout already suspended.
// Neither lines nor a step timer may appear until a width is given.
std::string nullPageSuspendsLayout()
{
    QTextDocument document;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    document.setPageSize(QSizeF(0, 0));
    document.setPlainText(paragraphs(1 << 17));
    // Asking for a paragraph's rectangle must not start the layout either, so an empty one is
    // expected.
    if (laidOutPrefix(document) != 0 || !layout->blockBoundingRect(document.begin()).isNull())
        return seen("characters laid out with no page size:", laidOutPrefix(document));
    if (stepTimerId(*layout) != -1)
        return "a step timer runs with no page size";
    document.setPageSize(QSizeF(400, -1));
    const int laid = laidOutPrefix(document);
    // A first step only is expected, less than a quarter of the text, with the timer running again
    // for the rest.
    if (laid <= 0 || laid >= document.characterCount() / 4 || stepTimerId(*layout) == -1)
        return seen("characters laid out at once when the page size is given back:", laid);
    return {};
}

// A layout that only notes what it is told of changes.
class ChangeLog : public QAbstractTextDocumentLayout {
public:
    explicit ChangeLog(QTextDocument* document)
        : QAbstractTextDocumentLayout(document)
    {
    }
    // This and the overrides below do no work; they are there because the base class leaves them
    // pure virtual.
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return 0; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

    // One entry for each call, in the order they came: position, characters removed, characters
    // added.
    std::vector<std::array<int, 3>> changes;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        changes.push_back({from, charsRemoved, charsAdded});
    }
};

// Makes three changes that touch the whole document and compares what the layout is told of each
// with the one call expected.
std::string wholeChangesComeAsTheWhole()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("one\ntwo\nthree"));
    auto* log = new ChangeLog(&document);
    document.setDocumentLayout(log);
    // The count takes in the end of the last paragraph: 3 + 3 + 5 letters and three paragraph ends
    // make 14, so the whole is told as 14 characters.
    const int length = document.characterCount();
    // Expects exactly one call since the last change and lists the calls that came if it is
    // otherwise. It clears the log when they agree, so the next change starts from an empty one.
    const auto told = [&](const char* change, std::array<int, 3> expected) -> std::string {
        if (log->changes.size() != 1 || log->changes.front() != expected) {
            std::string calls;
            for (const auto& call : log->changes)
                calls += " (" + std::to_string(call[0]) + ", " + std::to_string(call[1]) + ", " + std::to_string(call[2]) + ")";
            return std::string(change) + " told as" + calls;
        }
        log->changes.clear();
        return {};
    };
    // Setting the layout may itself have been told as a change, which is not part of what is
    // checked.
    log->changes.clear();
    document.setPageSize(QSizeF(300, -1));
    if (std::string wrong = told("a page size", {0, 0, length}); !wrong.empty())
        return wrong;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 15));
    if (std::string wrong = told("a default font", {0, 0, length}); !wrong.empty())
        return wrong;
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextBlockFormat spaced;
    spaced.setTopMargin(6);
    all.mergeBlockFormat(spaced);
    return told("a margin given to every paragraph", {0, length, length});
}

// Shows the same editor first with left-aligned text and then with centred text, and reads the
// page width it gives the document each time.
std::string unwrappedEditReadsContentHasAlignment()
{
    QTextEdit edit;
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.resize(300, 200);
    auto* document = new QTextDocument(&edit);
    document->setPlainText(QStringLiteral("left\nleft too"));
    auto* layout = new OnDemandLayout(document);
    document->setDocumentLayout(layout);
    edit.setDocument(document);
    edit.show();
    QCoreApplication::processEvents();
    if (document->pageSize().width() != 0)
        return seen("page width with only left-aligned text:", qRound(document->pageSize().width()));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCursor(document).mergeBlockFormat(centred);
    // The layout is finished before its property is read, so the answer rests on the whole text.
    layout->finish();
    if (!layout->property("contentHasAlignment").toBool())
        return "the layout does not say it has centred text";
    // A change of size makes the editor work out the page width anew, and only then does it read
    // the property again.
    edit.resize(320, 200);
    QCoreApplication::processEvents();
    if (document->pageSize().width() != edit.viewport()->width())
        return seen("page width with centred text:", qRound(document->pageSize().width()));
    return {};
}

// The width is set once the document and its layout are in the editor, and to 3 rather than the
// usual 1, so that a value found there can only have come from this call.
std::string editHandsItsCursorWidth()
{
    QTextEdit edit;
    auto* document = new QTextDocument(&edit);
    document->setDocumentLayout(new OnDemandLayout(document));
    edit.setDocument(document);
    edit.setCursorWidth(3);
    const QVariant width = document->documentLayout()->property("cursorWidth");
    if (width.toInt() != 3)
        return "the layout's cursorWidth is " + width.toString().toStdString();
    return {};
}

std::string ownLayoutsImageHandlerIsAnObject()
{
    QTextDocument document;
    QTextObjectInterface* images = document.documentLayout()->handlerForObject(QTextFormat::ImageObject);
    if (!images)
        return "no image handler";
    // The interface does not derive from QObject, so only a cast at run time can tell whether the
    // handler is one.
    if (!dynamic_cast<QObject*>(images))
        return "the image handler is no QObject";
    return {};
}

// The second button argument is the state after the event: the left button is down after a press,
// and none is after a release. The point serves as both local and global position.
QMouseEvent click(QEvent::Type type, const QPointF& at)
{
    return QMouseEvent(type, at, at, Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                       Qt::NoModifier);
}

std::string cloneOfSpontaneousIsSpontaneous()
{
    QMouseEvent press = click(QEvent::MouseButtonPress, QPointF(1, 1));
    // The helper is named for keys but marks an event of whatever type, here a mouse press.
    QSpontaneKeyEvent::setSpontaneous(&press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QSpontaneKeyEvent::setSpontaneous(&key);
    const std::unique_ptr<QEvent> pressCopy(press.clone());
    const std::unique_ptr<QEvent> keyCopy(key.clone());
    if (!pressCopy->spontaneous() || !keyCopy->spontaneous())
        return "a clone is not spontaneous";
    return {};
}

// Notes whether the events it is given come as the window system's.
class SpontaneityLog : public QObject {
public:
    std::vector<bool> spontaneous;

protected:
    // Takes every event as handled and passes none on to QObject, so the log holds just what was
    // delivered.
    bool event(QEvent* event) override
    {
        spontaneous.push_back(event->spontaneous());
        return true;
    }
};

std::string notifyKeepsAnEventSpontaneous()
{
    SpontaneityLog receiver;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QSpontaneKeyEvent::setSpontaneous(&key);
    // The event goes through notify because sendEvent would first mark it as not spontaneous.
    QCoreApplication::instance()->notify(&receiver, &key);
    if (receiver.spontaneous != std::vector<bool>{true})
        return "notify delivered it as an ordinary event";
    return {};
}

// Notes whether the keys a field is given come as the window system's.
class KeyLog : public QObject {
public:
    std::vector<bool> spontaneous;

protected:
    // Returns false so that the field still receives what is noted here.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            spontaneous.push_back(event->spontaneous());
        return false;
    }
};

// Sends a click on the second field and then a key while input is held, and checks that nothing
// happens until the release and that both then act in that order.
std::string heldInputComesAsReal()
{
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(first);
    column->addWidget(second);
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    first->setFocus();
    if (window.focusWidget() != first)
        return "the first field did not take the focus";
    KeyLog keys;
    second->installEventFilter(&keys);
    // As the window system gives them, to the window, which passes them on to its fields.
    QWindow* handle = window.windowHandle();
    // The events go to the window, so the middle of the field is given in the window's
    // coordinates.
    const QPointF at = second->mapTo(&window, second->rect().center());
    InputHold hold;
    hold.hold();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event = click(type, at);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QCoreApplication::instance()->notify(handle, &event);
    }
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QSpontaneKeyEvent::setSpontaneous(&key);
    QCoreApplication::instance()->notify(handle, &key);
    // While held, the click must not have moved the focus, nor may the key have reached the second
    // field.
    if (window.focusWidget() != first || !keys.spontaneous.empty())
        return "the input was not held";
    hold.release();
    // The held events may need several turns of the event loop; the limit of ten keeps a hold that
    // never ends from hanging the test.
    for (int i = 0; i < 10 && hold.holding(); ++i)
        QCoreApplication::processEvents();
    if (window.focusWidget() != second)
        return "the held click did not give the focus";
    // The key reaches this field only if the click was delivered before it and moved the focus;
    // otherwise the log stays empty.
    if (keys.spontaneous != std::vector<bool>{true})
        return keys.spontaneous.empty() ? "the held key did not come to the field" : "the held key came as an ordinary one";
    return {};
}

// The bytes the C library has handed out and not taken back.
long long heapInUse()
{
    // Both counts are needed: the C library takes large blocks straight from the system and counts
    // them in hblkhd, apart from those in uordblks.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// A paragraph of 100,000 characters, laid out by Qt's layout.
struct LongParagraph {
    QTextDocument document;
    // Points into the document above, which owns it, and holds only as long as the text is not
    // replaced.
    QTextLayout* layout = nullptr;
    QImage canvas{400, 400, QImage::Format_ARGB32_Premultiplied};

    LongParagraph()
    {
        QString text;
        while (text.size() < 100'000)
            text += QStringLiteral("lorem ipsum dolor sit amet ");
        document.setPageSize(QSizeF(400, -1));
        document.setPlainText(text);
        // Finishes the layout, so that no later step can change the heap between two counts.
        document.documentLayout()->documentSize();
        layout = document.begin().layout();
        // Once, so that the glyphs' images are in the font's cache before anything is counted.
        QPainter painter(&canvas);
        layout->draw(&painter, QPointF());
    }
    void draw()
    {
        // The painter is gone when this returns, so its own memory does not enter the counts taken
        // afterwards.
        QPainter painter(&canvas);
        layout->draw(&painter, QPointF());
    }
};

// Shaped glyphs of 100,000 characters take megabytes; less than this is not them.
constexpr long long kShapedBytes = 1'000'000;

// One count serves for both halves of the assumption. The first is taken after the layout and an
// uncached draw; had those kept the glyphs, the cached draw would add little and stay below
// kShapedBytes.
std::string layoutAndUncachedDrawFreeGlyphs()
{
    LongParagraph paragraph;
    const long long laidOut = heapInUse();
    paragraph.layout->setCacheEnabled(true);
    paragraph.draw();
    const long long kept = heapInUse() - laidOut;
    if (kept < kShapedBytes)
        return seen("bytes a draw with the cache kept:", kept);
    return {};
}

std::string drawOutOfSightFreesGlyphs()
{
    LongParagraph paragraph;
    paragraph.layout->setCacheEnabled(true);
    paragraph.draw();
    const long long shaped = heapInUse();
    // Turning the cache off is not relied on to free anything by itself; the draw that follows is
    // what must do it.
    paragraph.layout->setCacheEnabled(false);
    QImage nowhere(1, 1, QImage::Format_ARGB32_Premultiplied);
    nowhere.fill(Qt::transparent);
    {
        QPainter painter(&nowhere);
        const QRectF shown = paragraph.layout->boundingRect();
        // The clip is a million pixels above the text, so no line falls within it and the draw has
        // nothing to paint.
        paragraph.layout->draw(&painter, QPointF(), {}, QRectF(shown.left(), shown.top() - 1e6, 1, 1));
    }
    const long long freed = shaped - heapInUse();
    if (freed < kShapedBytes)
        return seen("bytes the draw out of sight freed:", freed);
    if (nowhere.pixel(0, 0) != 0)
        return "the draw out of sight drew something";
    return {};
}

// Lays out one raised letter and compares the pixel size of the font it was drawn with against a
// font made at the expected size.
std::string raisedTextInTwoThirdsOfItsSize()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(13);
    QTextLayout layout(QStringLiteral("x"), font);
    QTextCharFormat raised;
    raised.setFont(font);
    raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    layout.setFormats({{0, 1, raised}});
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return "no glyphs drawn";
    QFont expected = font;
    // Whole-number division gives 26 / 3 = 8 points, not 8.67. A size such as 12 would give 8
    // either way and could not show the rounding.
    expected.setPointSize(13 * 2 / 3);
    const qreal drawn = runs.front().rawFont().pixelSize();
    const qreal made = QRawFont::fromFont(expected).pixelSize();
    if (!qFuzzyCompare(drawn, made))
        return "drawn at " + std::to_string(drawn) + " pixels, not " + std::to_string(made);
    return {};
}

// Equal hashes do not make the two fonts equal; the check says only that a hash cannot tell sizes
// of one face apart.
std::string fontHashLeavesSizeOut()
{
    const QFont small(QStringLiteral("DejaVu Sans"), 10);
    const QFont large(QStringLiteral("DejaVu Sans"), 12);
    if (qHash(small) != qHash(large))
        return "fonts of two sizes hash apart";
    return {};
}

const std::vector<Assumption>& assumptions()
{
    // Built at the first call and kept, so the reference returned stays good. The rows that end in
    // true are left out where the heap cannot be counted.
    static const std::vector<Assumption> rows = {
        {"Qt's lazy layout steps on a timer of 10 ms, its size report on another (QtLayoutPacer::isQtStep)",
         lazyLayoutStepsOnItsOwnTimer},
        {"Qt lays out the first paragraphs only, asked about one past them one smallest step to the next mark "
         "(QtLayoutPacer::step, LayoutCatchUp)",
         askingLaysOutOneSmallestStep},
        {"Qt's own timer steps double up to 200,000 characters (what QtLayoutPacer answers with small steps)",
         ownTimerStepsDouble},
        {"a page size of 0 x 0 suspends Qt's layout, given back it lays out a step from the top "
         "(LayoutAfterwards, LayoutCatchUp::needsLayoutTo, OnDemandLayout)",
         nullPageSuspendsLayout},
        {"a page size or default font comes to the layout as the whole added, a format of all as the whole "
         "replaced (OnDemandLayout::documentChanged)",
         wholeChangesComeAsTheWhole},
        {"an unwrapped QTextEdit gives a page width of 0 while its layout's contentHasAlignment is false "
         "(OnDemandLayout::notice)",
         unwrappedEditReadsContentHasAlignment},
        {"QTextEdit gives the layout its caret's width as the property cursorWidth (QtLayoutSteps::drawBlock)",
         editHandsItsCursorWidth},
        {"Qt's own layout draws pictures with a handler that is a QObject (OnDemandLayout's pictures)",
         ownLayoutsImageHandlerIsAnObject},
        {"a clone of a spontaneous event is spontaneous (InputHold::keep)", cloneOfSpontaneousIsSpontaneous},
        {"notify keeps an event spontaneous (InputHold::deliver)", notifyKeepsAnEventSpontaneous},
        {"input held at the window comes to its fields as real input: a click gives the focus, a key comes as "
         "the window system's (InputHold::deliver)",
         heldInputComesAsReal},
        {"Qt's layout and a draw without the cache keep no glyphs, a draw with the cache keeps them "
         "(TRichEdit::keepShownParagraphsShaped)",
         layoutAndUncachedDrawFreeGlyphs, true},
        {"a draw with the cache off, out of sight, frees the glyphs and draws nothing "
         "(TRichEdit::releaseShapedParagraphs)",
         drawOutOfSightFreesGlyphs, true},
        {"Qt draws raised and lowered text in its font at two thirds of its size in whole points (RaisedFonts::keep)",
         raisedTextInTwoThirdsOfItsSize},
        {"QFont's hash leaves the size out (RaisedFonts keeps its fonts by QFont::key())", fontHashLeavesSizeOut},
    };
    return rows;
}

// Whether the C library's count of the heap sees a block taken: not under a sanitizer that
// keeps the heap itself.
bool heapIsCounted()
{
    // Eight megabytes stand well clear of what else might be taken or given back between the two
    // counts.
    constexpr std::size_t kBytes = 8 << 20;
    const long long before = heapInUse();
    void* block = std::malloc(kBytes);
    const bool counted = heapInUse() - before >= static_cast<long long>(kBytes);
    std::free(block);
    return counted;
}

} // namespace

// Runs every row even after one has failed, so a single run names all the assumptions that no
// longer hold.
TEST(QtAssumptions, HoldInThisQt)
{
    const bool counted = heapIsCounted();
    for (const Assumption& row : assumptions()) {
        if (row.countsHeap && !counted)
            continue;
        const std::string wrong = row.check();
        EXPECT_TRUE(wrong.empty()) << row.name << ": " << wrong;
    }
}
