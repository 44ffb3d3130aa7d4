#include "large/LayoutCatchUp.h"

#include "layout/QtLayoutPacer.h"
#include "large/InputHold.h"
#include "large/Thresholds.h"
#include "layout/OnDemandLayout.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

bool laidOut(const QTextBlock& block)
{
    return QtLayoutPacer::laidOut(block);
}

// Where the layout has come to: the start of the first paragraph up to `goal` not laid out.
int reachedBefore(const QTextDocument& document, const QTextBlock& goal)
{
    return QtLayoutPacer::firstNotLaidOut(document, goal).position();
}

} // namespace

LayoutCatchUp::LayoutCatchUp(QTextEdit& edit)
    : QObject(&edit)
    , m_edit(&edit)
    , m_hold(new InputHold(this))
    , m_busy(edit, QStringLiteral("Impaginazione… %p%"))
{
    // Qt's own steps between events are kept small, so that these are too.
    m_idle = new QtLayoutPacer(edit);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &LayoutCatchUp::step);
    m_edit->installEventFilter(this);
}

bool LayoutCatchUp::catchingUp() const
{
    return m_timer.isActive() || m_hold->holding();
}

int LayoutCatchUp::needsLayoutTo(const QTextEdit& edit, const QKeyEvent& key)
{
    const QTextDocument* document = edit.document();
    // A document with no page size is not laid out at all (QtAssumptionsTest: "a page size of
    // 0 x 0 suspends Qt's layout").
    if (!document || !edit.isVisible() || document->pageSize().isNull())
        return -1;
    // That layout lays out wherever the caret goes, at once.
    if (OnDemandLayout::of(document))
        return -1;
    if (!key.matches(QKeySequence::MoveToEndOfDocument) && !key.matches(QKeySequence::SelectEndOfDocument))
        return -1;
    const int last = document->characterCount() - 1;
    const QTextBlock goal = document->findBlock(last);
    // A short way to go is laid out at once, as Qt does, well within a frame or two.
    if (laidOut(goal) || last - reachedBefore(*document, goal) < Thresholds::kCatchUpFrom)
        return -1;
    return last;
}

bool LayoutCatchUp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress || catchingUp())
        return false;
    const int target = needsLayoutTo(*m_edit, static_cast<const QKeyEvent&>(*event));
    if (target < 0)
        return false;
    m_target = target;
    m_hold->hold();
    m_hold->keep(watched, *event);
    m_busy.showPointer();
    m_busy.start();
    m_idle->setStepsTakenElsewhere(true);
    m_timer.start();
    return true;
}

void LayoutCatchUp::step()
{
    QTextDocument* document = m_edit->document();
    QElapsedTimer turn;
    turn.start();
    // Qt's smallest steps, as many as fit in a turn of the event loop.
    do {
        const int last = document->characterCount() - 1;
        const QTextBlock goal = document->findBlock(std::min(m_target, last));
        if (laidOut(goal)) {
            done();
            return;
        }
        if (!QtLayoutPacer::step(*document)) {
            done(); // the layout does not go on (the editor hidden meanwhile): the key pays for it
            return;
        }
    } while (turn.elapsed() < QtLayoutPacer::kTurnMs);
    if (m_busy.progressDue()) {
        const int target = std::max(std::min(m_target, document->characterCount() - 1), 1);
        const QTextBlock goal = document->findBlock(target);
        m_busy.showProgress(double(reachedBefore(*document, goal)) / target);
    }
}

void LayoutCatchUp::done()
{
    m_timer.stop();
    m_idle->setStepsTakenElsewhere(false);
    m_busy.stop();
    // The key goes on now, and what came after it.
    m_hold->release();
}
