#pragma once

// Paces Qt's own layout of a document shown in a QTextEdit, and lays nothing out itself. Once
// a document is shown, Qt lays the rest of it out between events, on a timer of its own, in
// steps that double in size up to 200,000 characters: on text whose format changes every
// word a step then takes some hundreds of ms, and a key pressed meanwhile waits for it. Here
// Qt's timer is answered with Qt's smallest steps instead (each to its next mark, about 2,000
// pixels of text further), as many as fit in kTurnMs, so that the window answers within a
// step or two while the layout still goes on to the end. What is laid out, and where, is what
// Qt's steps would have. How Qt's lazy layout goes is not documented: QtAssumptionsTest holds
// what this relies on ("Qt's lazy layout steps on a timer of 10 ms", "Qt lays out the first
// paragraphs only", "Qt's own timer steps double up to 200,000 characters").

#include <QObject>
#include <QPointer>
#include <QTextBlock>

class QAbstractTextDocumentLayout;
class QTextDocument;
class QTextEdit;

class QtLayoutPacer : public QObject {
public:
    /// The most a turn of the event loop gives the layout, above one step.
    static constexpr int kTurnMs = 20;
    /// The interval of Qt's own timer for its lazy layout steps, by which it is told apart
    /// from the layout's other timer.
    static constexpr int kQtStepTimerMs = 10;

    /// Paces the layout of whatever document `edit` shows.
    explicit QtLayoutPacer(QTextEdit& edit);

    /// True when `block` needs no more layout: laid out, hidden, or not a block.
    static bool laidOut(const QTextBlock& block);
    /// The first paragraph up to `goal` not laid out yet (Qt lays out front to back), else
    /// `goal` itself when it is laid out.
    static QTextBlock firstNotLaidOut(const QTextDocument& document, const QTextBlock& goal);
    /// Has Qt take one step of its layout of `document`, from where it has come to. False when
    /// the layout did not go on (nothing left, or the document is not laid out at all).
    static bool step(QTextDocument& document);

    /// While on, Qt's timer is answered with no step at all: someone else is taking them, a
    /// turn's worth at a time, and two turns' worth would make a turn twice as long.
    void setStepsTakenElsewhere(bool on) { m_elsewhere = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    bool isQtStep(const QObject& layout, int timerId) const;

    QTextEdit* m_edit;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    bool m_elsewhere = false;
};
