/*
 * Puts the caret at a start position at once and moves it to the end position once the end's
 * paragraph has been laid out. A Reveal object polls for that on a timer and also watches the
 * editor for typing. It gives up if the caret, text or document has changed meanwhile, and deletes
 * itself when finished.
 */
#include "large/CaretReveal.h"

#include "large/Thresholds.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

namespace CaretReveal {

namespace {

// How often the end's paragraph is looked at; Qt's own layout steps come every 10 ms
// (QtAssumptionsTest: "Qt's lazy layout steps on a timer of 10 ms").
constexpr int kLookEveryMs = 20;

class Reveal : public QObject {
public:
    Reveal(QTextEdit& edit, int start, const QTextCursor& end)
        : QObject(&edit)
        , m_edit(&edit)
        , m_document(edit.document())
        , m_end(end)
    {
        QTextCursor caret(m_document);
        caret.setPosition(start);
        m_edit->setTextCursor(caret);
        // The position is read back from the editor, as stillWaiting() compares against what the
        // editor reports.
        m_start = m_edit->textCursor().position();
        m_revision = m_document->revision();
        m_edit->installEventFilter(this);
        m_waited.start();
        m_timer.setInterval(kLookEveryMs);
        connect(&m_timer, &QTimer::timeout, this, &Reveal::look);
        m_timer.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Typing cannot wait for the layout: the caret goes to the end first, and returning false
        // then lets the key reach the editor, so the text lands there.
        if (watched == m_edit && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)) {
            if (stillWaiting())
                arrive();
            else
                done();
        }
        return false;
    }

private:
    // Nothing has placed the caret or changed the text since: it is still ours to move.
    bool stillWaiting() const
    {
        // The order matters: the document is compared before its revision is read, so a deleted
        // document, whose QPointer is null, is not dereferenced.
        return m_edit && m_edit->document() == m_document && m_document->revision() == m_revision
            && m_edit->textCursor().position() == m_start && !m_edit->textCursor().hasSelection();
    }

    void look()
    {
        if (!stillWaiting()) {
            done();
            return;
        }
        const QTextBlock block = m_end.block();
        const bool laidOut = block.isValid() && block.layout() && block.layout()->lineCount() > 0;
        // The time limit ends the wait even if the paragraph has no lines by then.
        if (laidOut || m_waited.elapsed() >= Thresholds::kLongestRevealWaitMs)
            arrive();
    }

    void arrive()
    {
        m_edit->setTextCursor(m_end);
        done();
    }

    void done()
    {
        m_timer.stop();
        if (m_edit)
            m_edit->removeEventFilter(this);
        // done() runs inside this object's own timer slot or event filter, so deletion is left to
        // the event loop. With the timer stopped and the filter removed, neither calls back before
        // then.
        deleteLater();
    }

    QPointer<QTextEdit> m_edit;
    QPointer<QTextDocument> m_document;
    const QTextCursor m_end;
    int m_start = 0;
    int m_revision = 0;
    QElapsedTimer m_waited;
    QTimer m_timer;
};

} // namespace

void whenLaidOut(QTextEdit& edit, int start, const QTextCursor& end)
{
    // The editor owns the object as its parent, so it also goes if the editor is destroyed during
    // the wait.
    new Reveal(edit, start, end);
}

} // namespace CaretReveal
