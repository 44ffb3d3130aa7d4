#pragma once

// The caret after a large insertion, without freezing the window. To show a caret, Qt's layout
// must lay out every paragraph above it, and after a paste of megabytes that is seconds of work
// at once; the caret's blinking alone asks for it. Qt lays a changed document out by itself, a
// step at a time between events: the caret waits at the start of what was inserted, where
// everything is laid out, and goes to its end, scrolled into view, once the steps have reached
// it. A key pressed meanwhile first takes it there, so typing goes on after the inserted text.

#include <QTextCursor>

class QTextEdit;

namespace CaretReveal {

/// Shows `edit`'s caret at `start` until Qt's layout reaches `end`, then at `end`: meant for an
/// insertion larger than Thresholds::kLargeInsertion. A click or an edit meanwhile places the
/// caret as it does; a key first moves it to `end`.
void whenLaidOut(QTextEdit& edit, int start, const QTextCursor& end);

} // namespace CaretReveal
