#include "large/InputHold.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace {

bool isPress(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

// Events that only mean something after the one before them: held once anything is held, so
// that a press, the moves of its drag and its release stay together.
bool follows(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(QObject* parent)
    : QObject(parent)
{
}

InputHold::~InputHold()
{
    if (m_on)
        QCoreApplication::instance()->removeEventFilter(this);
    if (m_busyPointer)
        QGuiApplication::restoreOverrideCursor();
}

bool InputHold::isInput(const QEvent& event)
{
    return isPress(event.type()) || follows(event.type());
}

void InputHold::hold()
{
    m_released = false;
    if (m_on)
        return;
    m_on = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void InputHold::release()
{
    if (!m_on || m_released)
        return;
    m_released = true;
    // From the event loop: whoever lets go may be in the middle of something.
    QTimer::singleShot(0, this, &InputHold::deliver);
}

void InputHold::keep(QObject* receiver, const QEvent& event)
{
    // The clone is the window system's own when the event was: QEvent has no public way to mark
    // an event so, and a copy keeps the mark (QtAssumptionsTest: "a clone of a spontaneous event").
    m_held.push_back({receiver, std::unique_ptr<QEvent>(event.clone()), event.spontaneous()});
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    // What a delivered event brings about (the same event passed on to a widget, a menu or a
    // dialog it opens, with their own event loops) goes on at once.
    if (!m_on || m_delivering)
        return false;
    const QEvent::Type type = event->type();
    // Moves, the wheel and releases with nothing held before them go on as they are: the
    // window scrolls and the pointer hovers while the work goes on.
    if (isPress(type) || (follows(type) && !m_held.empty())) {
        if (!m_busyPointer) {
            // Something waits: the pointer says so until it is done.
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            m_busyPointer = true;
        }
        keep(watched, *event);
        event->accept();
        return true;
    }
    return false;
}

void InputHold::deliver()
{
    if (!m_released)
        return; // held again meanwhile
    while (!m_held.empty()) {
        Held next = std::move(m_held.front());
        m_held.pop_front();
        if (!next.receiver)
            continue;
        QEvent* event = next.event.get();
        // What it does may end the program's part that held it (a window closed).
        const QPointer<InputHold> alive(this);
        m_delivering = event;
        if (next.spontaneous) {
            // As it came, the window system's own: sendEvent would make it an ordinary one, and
            // the window pass a held key on to its field as one (QtAssumptionsTest: "notify keeps
            // an event spontaneous", "input held at the window comes to its fields as real input").
            QCoreApplication::instance()->notify(next.receiver, event);
        } else {
            QCoreApplication::sendEvent(next.receiver, event);
        }
        if (!alive)
            return;
        m_delivering = nullptr;
        if (!m_released)
            return; // this one was held again by what it delivered
    }
    stop();
}

void InputHold::stop()
{
    if (m_busyPointer)
        QGuiApplication::restoreOverrideCursor();
    m_busyPointer = false;
    m_on = false;
    m_released = false;
    QCoreApplication::instance()->removeEventFilter(this);
}
