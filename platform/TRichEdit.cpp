#include "TRichEdit.h"

#include "TextEngine.h"
#include "large/Thresholds.h"
#include "bridge/RichTextLists.h"
#include "bridge/RichTextLooks.h"
#include "fonts/UndrawnChars.h"

#include <QAbstractUndoItem>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

using Thresholds::kShapedParagraphs;

// The undo step of a whole removal: it shows the document that was set aside again, as it
// was, with the caret at its start. The document the step belongs to is then dropped, and
// its redo with it.
class TRichEdit::WholeRemoval : public QAbstractUndoItem {
public:
    WholeRemoval(TRichEdit* editor, QTextDocument* removed)
        : m_editor(editor)
        , m_removed(removed)
    {
    }
    ~WholeRemoval() override
    {
        // Still set aside: nothing can bring it back any more.
        if (m_removed && m_editor && m_editor->wholeDocument() != m_removed)
            m_removed->deleteLater();
    }

    void undo() override
    {
        // Qt's undo goes on with the document that holds this step after it returns: the
        // documents change places only afterwards.
        QMetaObject::invokeMethod(
            m_editor,
            [editor = m_editor, removed = m_removed] {
                if (!editor || !removed)
                    return;
                QPointer<QTextDocument> replacement = editor->wholeDocument();
                editor->m_printLayout.reset();
                editor->setDocument(removed);
                // The caret at the start: showing it, or a selection, at the end would have Qt lay
                // the whole text out before anything is painted.
                editor->setTextCursor(QTextCursor(removed));
                if (replacement && replacement != removed)
                    replacement->deleteLater();
            },
            Qt::QueuedConnection);
    }
    void redo() override {}

private:
    QPointer<TRichEdit> m_editor;
    QPointer<QTextDocument> m_removed;
};

TRichEdit::TRichEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    m_engine = new TextEngine(*this);
    connect(m_engine, &TextEngine::wholeDocumentArriving, this, [this] { m_printLayout.reset(); });
    // Paragraphs run left to right, as in the control this one stands for. Left to Qt, each
    // paragraph's direction would be looked for in its text, for every paragraph after the
    // one typed in, at every key.
    QTextOption option = wholeDocument()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    wholeDocument()->setDefaultTextOption(option);
    RichTextLooks::setDefaultTab(*wholeDocument(), rtf::Document().defaultTab);
    // Hidden text rides on the characters beside it: what is typed beside them must not copy it,
    // nor be hidden itself. Nor does it copy the missing fallback of a control character's run.
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& format) {
        if (wholeCursor().hasSelection())
            return;
        const bool hidden = RichTextLooks::hasHiddenText(format);
        const bool undrawn = UndrawnChars::lacksFallback(format);
        if (hidden || undrawn)
            setCurrentCharFormat(UndrawnChars::withFallback(RichTextLooks::withoutHiddenText(format)));
    });
    showSelection(false);
}

void TRichEdit::paintEvent(QPaintEvent* event)
{
    keepShownParagraphsShaped();
    m_engine->keepShownFontsRaised();
    QTextEdit::paintEvent(event);
    // The labels of the document's lists, which Qt's layout leaves to us.
    QPainter painter(viewport());
    const QPointF offset(isRightToLeft() ? horizontalScrollBar()->maximum() - horizontalScrollBar()->value()
                                         : horizontalScrollBar()->value(),
                         verticalScrollBar()->value());
    painter.translate(-offset);
    RichTextBridge::drawListLabels(painter, *QTextEdit::document(), QRectF(event->rect()).translated(offset),
                                   palette().color(QPalette::Text));
}

void TRichEdit::keepShownParagraphsShaped()
{
    // Qt's layout throws a paragraph's shaped glyphs away once it is laid out, and shapes the
    // paragraph again each time it paints it: a key typed in a densely formatted paragraph, or
    // at the edge where a key scrolls the view, cost the shaping of every line shown. The
    // paragraphs shown keep their glyphs while the text is being edited, and once it has been,
    // so that the first key typed where the caret was taken to finds them shaped; the longest
    // kept give them back in a while. Only reading, such as a first look at a file, keeps none.
    // QtAssumptionsTest: "Qt's layout and a draw without the cache keep no glyphs, a draw with the cache keeps them".
    // The document shown, which need not be whole yet.
    QTextDocument* const current = QTextEdit::document();
    const bool edited =
        (current == m_shapedDocument && current->revision() != m_shapedRevision) || current->isModified();
    m_shapedRevision = current->revision();
    m_shapedDocument = current;
    if (!edited)
        return;
    const QRect area = viewport()->rect();
    QTextBlock block = cursorForPosition(area.topLeft()).block();
    const QTextBlock last = cursorForPosition(area.bottomLeft()).block();
    for (int shown = 0; block.isValid() && shown < kShapedParagraphs / 2; block = block.next(), ++shown) {
        QTextLayout* layout = block.layout();
        if (layout && !layout->cacheEnabled()) {
            layout->setCacheEnabled(true);
            m_shapedParagraphs.append(QTextCursor(block));
        }
        if (block == last)
            break;
    }
    if (m_shapedParagraphs.size() > kShapedParagraphs)
        QMetaObject::invokeMethod(this, &TRichEdit::releaseShapedParagraphs, Qt::QueuedConnection);
}

void TRichEdit::releaseShapedParagraphs()
{
    // A paragraph drawn without the cache frees what it kept; drawn where it has no line, it
    // draws nothing. Laying it out again would free it too, but Qt then places every paragraph
    // after it again, once for each paragraph given back.
    // QtAssumptionsTest: "a draw with the cache off, out of sight, frees the glyphs and draws nothing".
    QImage nowhere(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&nowhere);
    while (m_shapedParagraphs.size() > kShapedParagraphs / 2) {
        const QTextCursor oldest = m_shapedParagraphs.takeFirst();
        if (oldest.isNull() || oldest.document() != QTextEdit::document())
            continue;
        const QTextBlock block = oldest.block();
        QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
        if (layout && layout->cacheEnabled()) {
            layout->setCacheEnabled(false);
            const QRectF shown = layout->boundingRect();
            layout->draw(&painter, QPointF(), {}, QRectF(shown.left(), shown.top() - 1e6, 1, 1));
        }
    }
}

bool TRichEdit::Modified() const
{
    return wholeDocument()->isModified();
}

void TRichEdit::setModified(bool modified)
{
    wholeDocument()->setModified(modified);
}

void TRichEdit::Clear()
{
    clear();
    // An empty control has no character whose format typing could continue.
    setCurrentCharFormat(QTextCharFormat());
    RichTextLooks::setDefaultTab(*wholeDocument(), rtf::Document().defaultTab);
}

void TRichEdit::setBaseFont(const QFont& font)
{
    setFont(font);
    wholeDocument()->setDefaultFont(font);
}

bool TRichEdit::wholeLargeDocumentSelected() const
{
    const QTextDocument* shown = wholeDocument();
    const QTextCursor selection = wholeCursor();
    return !isReadOnly() && shown->isUndoRedoEnabled() && shown->characterCount() >= Thresholds::kWholeRemovalFrom
        && selection.selectionStart() == 0 && selection.selectionEnd() == shown->characterCount() - 1;
}

bool TRichEdit::removeWholeDocument()
{
    if (!wholeLargeDocumentSelected())
        return false;
    QTextDocument* removed = wholeDocument();
    // Ours from now on: QTextEdit deletes a document of its own making once another is shown.
    removed->setParent(this);
    m_printLayout.reset();
    // What typing goes on with, as after Qt's own removal: the first paragraph's formats.
    QTextDocument* replacement = m_engine->newDocument();
    replacement->setUndoRedoEnabled(false);
    QTextCursor start(replacement);
    start.setBlockFormat(removed->firstBlock().blockFormat());
    start.setBlockCharFormat(removed->firstBlock().charFormat());
    replacement->setUndoRedoEnabled(true);
    replacement->appendUndoItem(new WholeRemoval(this, removed));
    replacement->setModified(true);
    setDocument(replacement);
    setTextCursor(QTextCursor(replacement));
    return true;
}

bool TRichEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool backspace = key->key() == Qt::Key_Backspace && !(key->modifiers() & ~Qt::ShiftModifier);
        const bool cut = key->matches(QKeySequence::Cut);
        if ((backspace || cut || key->matches(QKeySequence::Delete)) && wholeLargeDocumentSelected()) {
            if (cut)
                copy();
            removeWholeDocument();
            key->accept();
            return true;
        }
        const QString typed = key->text();
        const bool typing = !typed.isEmpty() && (typed.front().isPrint() || typed.front() == u'\t')
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typing)
            selectForwardBeforeTyping();
        if (typing || backspace) {
            const int shownFrom = horizontalScrollBar()->value();
            const bool handled = QTextEdit::event(event);
            scrollOnInSteps(shownFrom);
            return handled;
        }
    } else if (event->type() == QEvent::InputMethod) {
        if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
            selectForwardBeforeTyping();
        const int shownFrom = horizontalScrollBar()->value();
        const bool handled = QTextEdit::event(event);
        scrollOnInSteps(shownFrom);
        return handled;
    }
    return QTextEdit::event(event);
}

void TRichEdit::scrollOnInSteps(int shownFrom)
{
    // Typing at the right edge of an unwrapped line would have Qt scroll the view on by the width
    // of each character, and so draw every line shown again at every key. Once the caret has
    // pushed the view on, the view goes a third of its width further, as an edit control's does;
    // the same backwards at the left edge.
    QScrollBar* bar = horizontalScrollBar();
    const int shown = bar->value();
    if (shown == shownFrom || isRightToLeft())
        return;
    const int step = viewport()->width() / 3;
    bar->setValue(shown > shownFrom ? std::min(bar->maximum(), shown + step) : std::max(bar->minimum(), shown - step));
}

void TRichEdit::selectForwardBeforeTyping()
{
    // Text typed over a selection takes the look of the selection's last character. Made from
    // its end backwards, Qt would take the look of the character before it instead, one that
    // stays, with any hidden text riding on it: typing would copy that hidden text.
    QTextCursor cursor = wholeCursor();
    if (!cursor.hasSelection() || cursor.anchor() < cursor.position())
        return;
    const int end = cursor.anchor();
    cursor.setPosition(cursor.position());
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TRichEdit::focusInEvent(QFocusEvent* event)
{
    showSelection(true);
    QTextEdit::focusInEvent(event);
}

void TRichEdit::focusOutEvent(QFocusEvent* event)
{
    showSelection(false);
    QTextEdit::focusOutEvent(event);
}

void TRichEdit::showSelection(bool shown)
{
    // The selection shows only while the editor has the keyboard focus.
    QPalette colours = palette();
    const QColor highlight = shown ? QPalette().color(QPalette::Active, QPalette::Highlight)
                                   : colours.color(QPalette::Active, QPalette::Base);
    const QColor highlighted = shown ? QPalette().color(QPalette::Active, QPalette::HighlightedText)
                                     : colours.color(QPalette::Active, QPalette::Text);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, highlight);
        colours.setColor(group, QPalette::HighlightedText, highlighted);
    }
    setPalette(colours);
}
