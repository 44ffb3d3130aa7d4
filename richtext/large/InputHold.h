#pragma once

// Input held while the editor finishes a long piece of work without freezing the window.
// While an InputHold is on, the keys, clicks, shortcuts and input-method text given to any
// part of the program are kept, in the order they came, and the event loop goes on: the
// window is painted, timers run, a progress bar moves. When the hold is let go they are
// delivered in that order, as if they had come just then, so nothing typed is lost and every
// one of them finds the work done.
//
// A hold that takes in an event which starts another hold passes the rest of its events on
// to it: they come after the second hold's work, still in order.

#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QEvent;

class InputHold : public QObject {
public:
    explicit InputHold(QObject* parent = nullptr);
    ~InputHold() override;

    /// Starts holding input (again). Input held and not yet delivered stays held.
    void hold();
    /// Delivers the input held, in order, from the event loop; until then, input that comes is
    /// held too.
    void release();
    /// True from hold() until everything held has been delivered.
    bool holding() const { return m_on; }
    /// Holds `event`, bound for `receiver`, as if it had come while holding.
    void keep(QObject* receiver, const QEvent& event);

    /// The events an InputHold keeps.
    static bool isInput(const QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        bool spontaneous = false; ///< came from the window system
    };

    void deliver();
    void stop();

    bool m_on = false;
    bool m_released = false;
    bool m_busyPointer = false;
    const QEvent* m_delivering = nullptr; ///< the held event being delivered
    std::deque<Held> m_held;
};
