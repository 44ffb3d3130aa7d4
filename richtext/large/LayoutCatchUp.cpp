#include "large/LayoutCatchUp.h"

#include "layout/QtLayoutPacer.h"
#include "large/InputHold.h"
#include "layout/OnDemandLayout.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

constexpr int kProgressSteps = 1000;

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
{
    // Qt's own steps between events are kept small, so that these are too.
    m_idle = new QtLayoutPacer(edit);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &LayoutCatchUp::step);
    m_edit->installEventFilter(this);
}

LayoutCatchUp::~LayoutCatchUp()
{
    if (m_busyPointer)
        QGuiApplication::restoreOverrideCursor();
}

bool LayoutCatchUp::catchingUp() const
{
    return m_timer.isActive() || m_hold->holding();
}

int LayoutCatchUp::needsLayoutTo(const QTextEdit& edit, const QKeyEvent& key)
{
    const QTextDocument* document = edit.document();
    // A document with no page size is not laid out at all.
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
    if (laidOut(goal) || last - reachedBefore(*document, goal) < kWorthHolding)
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
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyPointer = true;
    m_clock.start();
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
    if (m_clock.elapsed() >= kProgressAfterMs) {
        const int target = std::max(std::min(m_target, document->characterCount() - 1), 1);
        const QTextBlock goal = document->findBlock(target);
        showProgress(double(reachedBefore(*document, goal)) / target);
    }
}

void LayoutCatchUp::done()
{
    m_timer.stop();
    m_idle->setStepsTakenElsewhere(false);
    if (m_busyPointer)
        QGuiApplication::restoreOverrideCursor();
    m_busyPointer = false;
    if (m_bar)
        m_bar->deleteLater();
    // The key goes on now, and what came after it.
    m_hold->release();
}

void LayoutCatchUp::showProgress(double part)
{
    if (!m_bar) {
        m_bar = new QProgressBar(m_edit);
        m_bar->setRange(0, kProgressSteps);
        m_bar->setFormat(QStringLiteral("Impaginazione… %p%"));
        m_bar->setFocusPolicy(Qt::NoFocus);
        // Opaque, so that its changes do not have the text beneath drawn again.
        m_bar->setAutoFillBackground(true);
    }
    // At the foot of the editor, clear of its scroll bars.
    const QRect area = m_edit->rect();
    const int width = std::min(area.width() / 2, 320);
    const int height = m_bar->sizeHint().height();
    m_bar->setGeometry(area.center().x() - width / 2, area.bottom() - height - 24, width, height);
    m_bar->setValue(int(std::clamp(part, 0.0, 1.0) * kProgressSteps));
    m_bar->show();
    m_bar->raise();
}
