#pragma once

// Where the program's windows and dialogs open, and which window owns a dialog.
// Every dialog goes through placeDialog and every form through placeWindow, so a
// window opens wholly on the screen's available area whatever the screen's density.

#include <QPoint>
#include <QRect>

class QObject;
class QWidget;

/// The window that owns the dialogs of `component`: the window of the form the component
/// belongs to, or the active window when it belongs to none.
QWidget* dialogOwner(const QObject* component);

/// Places `dialog` centred across its owner's screen with its top a third of the way down
/// the free height, then keeps it on the screen's available area.
void placeDialog(QWidget& dialog);

/// Moves the top-level `window` so that its frame's top-left corner stands at `place`, then
/// as little as needed to keep the whole frame on the available area of the screen it
/// opens on. The frame of a window not shown yet is only known once the window manager
/// has framed it, so the check is made again when the window is first exposed.
void placeWindow(QWidget& window, const QPoint& place);

/// `frame` moved as little as needed to lie inside `area`; one larger than the area keeps
/// its top-left corner (and so its title bar) inside.
QRect keptInside(const QRect& frame, const QRect& area);
