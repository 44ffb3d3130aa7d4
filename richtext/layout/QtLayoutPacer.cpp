#include "layout/QtLayoutPacer.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimerEvent>

QtLayoutPacer::QtLayoutPacer(QTextEdit& edit)
    : QObject(&edit)
    , m_edit(&edit)
{
    // The editor may be given another document at any time; it is painted soon after.
    m_edit->viewport()->installEventFilter(this);
    follow();
}

bool QtLayoutPacer::laidOut(const QTextBlock& block)
{
    return !block.isValid() || !block.isVisible() || (block.layout() && block.layout()->lineCount() > 0);
}

QTextBlock QtLayoutPacer::firstNotLaidOut(const QTextDocument& document, const QTextBlock& goal)
{
    // Halving holds while Qt lays out the first paragraphs only (QtAssumptionsTest: "Qt lays out
    // the first paragraphs only").
    int from = 0;
    int to = goal.blockNumber();
    while (from < to) {
        const int middle = from + (to - from) / 2;
        if (laidOut(document.findBlockByNumber(middle)))
            from = middle + 1;
        else
            to = middle;
    }
    return document.findBlockByNumber(from);
}

bool QtLayoutPacer::step(QTextDocument& document)
{
    const QTextBlock next = firstNotLaidOut(document, document.lastBlock());
    if (laidOut(next))
        return false;
    // Asking where that paragraph lies has Qt lay out one more of its steps from there: Qt
    // makes them larger only on its own timer, so these stay at its smallest (QtAssumptionsTest:
    // "Qt lays out the first paragraphs only, asked about one past them one smallest step").
    document.documentLayout()->blockBoundingRect(next);
    return laidOut(next);
}

void QtLayoutPacer::follow()
{
    QAbstractTextDocumentLayout* layout = m_edit->document() ? m_edit->document()->documentLayout() : nullptr;
    if (layout == m_layout)
        return;
    if (m_layout)
        m_layout->removeEventFilter(this);
    m_layout = layout;
    if (m_layout)
        m_layout->installEventFilter(this);
}

bool QtLayoutPacer::isQtStep(const QObject& layout, int timerId) const
{
    // The layout has two timers: the steps', and one of no interval that tells the view the
    // document's new size (QtAssumptionsTest: "Qt's lazy layout steps on a timer of 10 ms"). Looked
    // up each time: a timer's number is given again once it stops.
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(layout.thread());
    if (!dispatcher)
        return false;
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(const_cast<QObject*>(&layout)))
        if (timer.timerId == timerId)
            return timer.interval == kQtStepTimerMs;
    return false;
}

bool QtLayoutPacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit->viewport()) {
        if (event->type() == QEvent::Paint)
            follow();
        return false;
    }
    if (watched != m_layout || event->type() != QEvent::Timer
        || !isQtStep(*m_layout, static_cast<QTimerEvent*>(event)->timerId()))
        return false;
    QTextDocument* document = m_layout->document();
    if (!document)
        return false;
    if (m_elsewhere)
        return true;
    QElapsedTimer clock;
    clock.start();
    bool stepped = false;
    do {
        if (!step(*document))
            break;
        stepped = true;
    } while (clock.elapsed() < kTurnMs);
    // Where these steps could not go on, Qt's own step is taken, as it would have been.
    return stepped;
}
