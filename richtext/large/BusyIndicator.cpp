/*
 * Shows a wait cursor and a progress bar over a view during long work. start() sets the clock that
 * progressDue() reads, and the caller decides when to call showProgress(). stop() or the
 * destructor undoes the cursor.
 */
#include "large/BusyIndicator.h"

#include "large/Thresholds.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kProgressSteps = 1000;

} // namespace

BusyIndicator::BusyIndicator(QWidget& view, QString caption)
    : m_view(&view)
    , m_caption(std::move(caption))
{
}

BusyIndicator::~BusyIndicator()
{
    // The override cursor belongs to the whole application and would otherwise outlast this
    // object.
    restorePointer();
}

void BusyIndicator::start()
{
    m_clock.start();
}

bool BusyIndicator::progressDue() const
{
    // Before start() the clock is invalid and no progress is due.
    return m_clock.isValid() && m_clock.elapsed() >= Thresholds::kProgressAfterMs;
}

void BusyIndicator::showProgress(double part)
{
    if (!m_bar) {
        m_bar = new QProgressBar(m_view);
        m_bar->setRange(0, kProgressSteps);
        m_bar->setFormat(m_caption);
        m_bar->setFocusPolicy(Qt::NoFocus);
        // Opaque, so that its changes do not have the text beneath drawn again.
        m_bar->setAutoFillBackground(true);
    }
    // At the foot of the view, clear of its scroll bars.
    const QRect area = m_view->rect();
    const int width = std::min(area.width() / 2, 320);
    const int height = m_bar->sizeHint().height();
    // Placed anew at each call, so the bar follows a resized view. A view 1000 wide gets a bar of
    // 320 starting at x = 339.
    m_bar->setGeometry(area.center().x() - width / 2, area.bottom() - height - 24, width, height);
    m_bar->setValue(int(std::clamp(part, 0.0, 1.0) * kProgressSteps));
    m_bar->show();
    m_bar->raise();
}

void BusyIndicator::showPointer()
{
    if (m_pointer)
        return;
    // Qt stacks override cursors, so m_pointer keeps each push matched by one pop.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_pointer = true;
}

void BusyIndicator::restorePointer()
{
    if (!m_pointer)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_pointer = false;
}

void BusyIndicator::stop()
{
    restorePointer();
    // Once the deferred deletion has run, the QPointer reads null and showProgress() would make a
    // new bar.
    if (m_bar)
        m_bar->deleteLater();
}
