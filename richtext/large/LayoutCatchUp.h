#pragma once

// Qt lays a document out lazily: the paragraphs in view at once, the rest a step at a time
// between events. A key that takes the caret where the layout has not come yet (Ctrl+End
// just after a large file opened) would have Qt lay out everything before it in one go, and
// on megabytes of text that is seconds of a frozen window. Here such a key is held instead;
// the layout is brought there in Qt's own smallest steps (QtLayoutPacer), a turn's worth at a
// time, with the event loop turning between them (the window painted, the busy pointer
// shown, a progress bar after Thresholds::kProgressAfterMs), and then the key goes on, followed by
// whatever was typed meanwhile.

#include "large/BusyIndicator.h"

#include <QObject>
#include <QTimer>

class QtLayoutPacer;
class InputHold;
class QKeyEvent;
class QTextEdit;

class LayoutCatchUp : public QObject {
public:
    /// Watches the keys given to `edit`.
    explicit LayoutCatchUp(QTextEdit& edit);

    /// True while a key waits for the layout, until it and what came after it are delivered.
    bool catchingUp() const;

    /// Where `key` takes the caret in a part not laid out yet: the position it needs laid out,
    /// else -1. Only the keys to the end of the document go that far; every other key moves
    /// the caret by a screen at most, or to text already shown.
    static int needsLayoutTo(const QTextEdit& edit, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step();
    void done();

    QTextEdit* m_edit;
    InputHold* m_hold;
    QtLayoutPacer* m_idle = nullptr;
    QTimer m_timer;
    int m_target = 0;
    BusyIndicator m_busy;
};
