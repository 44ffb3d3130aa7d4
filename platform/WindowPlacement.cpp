/*
 * Places windows inside a screen's available area in two passes. place() moves the window at once,
 * reckoning with its own frame or the last one measured, and then arms the window's FrameCheck.
 * That check repeats the placement at the next expose, when the real frame and size are known. The
 * wanted position travels as a function, so the second pass works it out from the final size.
 */
#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace {

// The frame the window manager last put around one of our windows: the best guess for
// a window that it has not framed yet.
QMargins g_lastFrame;

// Each side's thickness is the gap between the two rectangles: a frame starting at x = 100 around
// content at x = 108 gives 8. All four are zero while there is no frame, which callers test with
// isNull().
QMargins frameOf(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Null comes back only when there is no screen at all; place() then moves the window without
// fitting it.
const QScreen* screenFor(const QWidget& window, const QPoint& place)
{
    if (const QScreen* screen = QGuiApplication::screenAt(place))
        return screen;
    if (const QWidget* owner = window.parentWidget())
        return owner->screen();
    return QGuiApplication::primaryScreen();
}

// Places a window again once it is on the screen with its real size and frame: a
// dialog may take its final size only as it shows, and a frame reaching past the
// available area is moved in.
class FrameCheck : public QObject {
public:
    explicit FrameCheck(QWidget& window)
        : QObject(&window)
        , m_window(&window)
    {
        // The class has no meta-object of its own, so place() tells it from the window's other
        // children by this name.
        setObjectName(QStringLiteral("FrameCheck"));
        window.installEventFilter(this);
    }

    void arm(std::function<QPoint()> place)
    {
        m_place = std::move(place);
        m_armed = true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            if (QWindow* handle = m_window->windowHandle(); handle && handle != m_handle) {
                // Expose events go to the native window, not to the widget, so it must be watched
                // as well. A native window created anew differs from m_handle and gets the filter
                // too.
                handle->installEventFilter(this);
                m_handle = handle;
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_armed && m_handle->isExposed()) {
            // One expose uses up the check; later ones leave the window where the user has moved
            // it.
            m_armed = false;
            const QMargins frame = frameOf(*m_window);
            // A window without a frame must not wipe out the guess kept for the next one.
            if (!frame.isNull())
                g_lastFrame = frame;
            const QRect outer(m_place(), m_window->frameGeometry().size());
            if (const QScreen* screen = m_window->screen()) {
                const QPoint kept = keptInside(outer, screen->availableGeometry()).topLeft();
                if (kept != m_window->pos())
                    m_window->move(kept);
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    QPointer<QWindow> m_handle;
    std::function<QPoint()> m_place;
    bool m_armed = false;
};

} // namespace

QWidget* dialogOwner(const QObject* component)
{
    for (const QObject* object = component; object; object = object->parent())
        if (const auto* widget = qobject_cast<const QWidget*>(object))
            return widget->window();
    return QApplication::activeWindow();
}

QRect keptInside(const QRect& frame, const QRect& area)
{
    // Left and top are corrected last, so they win when the frame is too large. In an area from 0
    // to 999, a frame 1200 wide at 100 first moves to -200 and then to 0.
    QRect kept = frame;
    if (kept.right() > area.right())
        kept.moveRight(area.right());
    if (kept.bottom() > area.bottom())
        kept.moveBottom(area.bottom());
    if (kept.left() < area.left())
        kept.moveLeft(area.left());
    if (kept.top() < area.top())
        kept.moveTop(area.top());
    return kept;
}

namespace {

// Moves `window` to where `place` says its frame's top-left corner goes, kept on the screen.
void place(QWidget& window, std::function<QPoint()> place)
{
    Q_ASSERT(window.isWindow());
    QMargins frame = frameOf(window);
    if (frame.isNull())
        frame = g_lastFrame;
    const QPoint wanted = place();
    const QRect outer(wanted, window.size().grownBy(frame));
    const QScreen* screen = screenFor(window, wanted);
    window.move(screen ? keptInside(outer, screen->availableGeometry()).topLeft() : wanted);

    // A window placed again reuses its check, so there is one filter and the latest place counts.
    auto* check = window.findChild<FrameCheck*>(QStringLiteral("FrameCheck"), Qt::FindDirectChildrenOnly);
    if (!check)
        check = new FrameCheck(window);
    check->arm(std::move(place));
}

} // namespace

void placeWindow(QWidget& window, const QPoint& where)
{
    place(window, [where] { return where; });
}

void placeDialog(QWidget& dialog)
{
    dialog.adjustSize();
    // Capturing the dialog by reference holds because the function is kept in a FrameCheck that is
    // the dialog's child.
    place(dialog, [&dialog] {
        const QWidget* owner = dialog.parentWidget();
        const QScreen* screen = owner ? owner->screen() : dialog.screen();
        const QRect area = screen->availableGeometry();
        // With 1080 pixels free, a dialog 480 high stands (1080 - 480) / 3 = 200 below the area's
        // top.
        return QPoint(area.x() + (area.width() - dialog.width()) / 2, area.y() + (area.height() - dialog.height()) / 3);
    });
}
