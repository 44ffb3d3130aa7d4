#include "TextEngine.h"

#include "bridge/RichTextBridge.h"
#include "bridge/RichTextLooks.h"
#include "index/DocumentTextIndex.h"
#include "large/CaretReveal.h"
#include "large/LayoutCatchUp.h"
#include "large/StagedFill.h"
#include "large/Thresholds.h"
#include "layout/OnDemandLayout.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

TextEngine::TextEngine(QTextEdit& view)
    : QObject(&view)
    , m_view(view)
    , m_layoutCatchUp(new LayoutCatchUp(view))
{
}

QTextDocument* TextEngine::newDocument() const
{
    auto* made = new QTextDocument(&m_view);
    const QTextDocument* shown = m_view.document();
    made->setDefaultFont(shown->defaultFont());
    made->setDefaultTextOption(shown->defaultTextOption());
    made->setDocumentMargin(shown->documentMargin());
    made->setIndentWidth(shown->indentWidth());
    made->setUseDesignMetrics(shown->useDesignMetrics());
    RichTextLooks::setDefaultTab(*made, RichTextLooks::defaultTab(*shown));
    return made;
}

void TextEngine::show(const rtf::Document& document)
{
    // Filled before any widget shows it: a shown document would lay itself out as it grows.
    QTextDocument* replacement = newDocument();
    RichTextBridge::fillDocument(*replacement, document);
    // QTextEdit keeps a document it did not make alive, so the one shown before goes here.
    QPointer<QTextDocument> previous = &wholeDocument();
    m_view.setDocument(replacement);
    if (previous && previous->parent() == &m_view)
        delete previous;
}

void TextEngine::open(std::shared_ptr<rtf::Document> document)
{
    if (!StagedFill::worthStaging(*document)) {
        show(*document);
        return;
    }
    // A large one shows its first screens at once; the whole is built meanwhile.
    show(StagedFill::firstScreens(*document));
    if (!m_fill)
        m_fill = new StagedFill(&m_view, [this](QTextDocument* filled) { showFilled(filled); });
    // Its plain text is read there too, so that a first search need not.
    m_fill->start(std::move(document), *m_view.document(),
                  [](QTextDocument& filled) { DocumentTextIndex::of(filled); });
}

QTextDocument& TextEngine::wholeDocument()
{
    if (m_fill)
        m_fill->finish();
    return *m_view.document();
}

QTextCursor TextEngine::wholeCursor()
{
    if (m_fill)
        m_fill->finish();
    return m_view.textCursor();
}

bool TextEngine::filling() const
{
    return m_fill && m_fill->running();
}

bool TextEngine::busy() const
{
    return filling() || m_layoutCatchUp->catchingUp();
}

void TextEngine::showFilled(QTextDocument* filled)
{
    const QTextCursor was = m_view.textCursor();
    const int across = m_view.horizontalScrollBar()->value();
    const int down = m_view.verticalScrollBar()->value();
    QPointer<QTextDocument> previous = m_view.document();
    filled->setParent(&m_view);
    emit wholeDocumentArriving();
    // A large document lays out what is shown, not everything up to it.
    layOutWhatIsShown(*filled);
    m_view.setDocument(filled);
    // The first screens are the whole document's start: the same positions show the same text.
    const int last = filled->characterCount() - 1;
    QTextCursor cursor(filled);
    cursor.setPosition(std::min(was.anchor(), last));
    cursor.setPosition(std::min(was.position(), last), QTextCursor::KeepAnchor);
    // The part shown is laid out for what it is, not estimated, so that the same place shows the
    // same text.
    if (OnDemandLayout* layout = OnDemandLayout::of(filled))
        layout->layOutDownTo(down + m_view.viewport()->height());
    m_view.setTextCursor(cursor);
    m_view.horizontalScrollBar()->setValue(across);
    m_view.verticalScrollBar()->setValue(down);
    if (previous && previous->parent() == &m_view)
        delete previous;
}

void TextEngine::layOutWhatIsShown(QTextDocument& document)
{
    if (OnDemandLayout::of(&document) || !OnDemandLayout::suits(document))
        return;
    auto* layout = new OnDemandLayout(&document);
    document.setDocumentLayout(layout);
    layout->setView(&m_view);
}

void TextEngine::prepareInsertion(qsizetype characters)
{
    if (characters > Thresholds::kLargeInsertion)
        m_view.setTextCursor(QTextCursor());
}

void TextEngine::placeCaretAfterInsertion(int start, const QTextCursor& end, qsizetype characters)
{
    if (characters > Thresholds::kLargeInsertion) {
        // A document grown as large as one that opens in stages lays out what is shown, as
        // that one does, and the caret goes to the insertion's end at once.
        if (QTextDocument* shown = m_view.document(); std::size_t(shown->characterCount()) >= Thresholds::kStagedFrom)
            layOutWhatIsShown(*shown);
        // Otherwise the caret goes there once Qt's layout reaches it between events.
        if (!OnDemandLayout::of(m_view.document())) {
            CaretReveal::whenLaidOut(m_view, start, end);
            return;
        }
    }
    m_view.setTextCursor(end);
    m_view.ensureCursorVisible();
}

const PlainTextIndex& TextEngine::textIndex()
{
    return DocumentTextIndex::of(wholeDocument());
}

void TextEngine::keepShownFontsRaised()
{
    // Only where something else may be shown than at the last look: not at each blink of the caret.
    const QTextDocument* current = m_view.document();
    const QPoint scrolled(m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value());
    const QSize size = m_view.viewport()->size();
    if (current == m_raisedLook.document && current->revision() == m_raisedLook.revision
        && scrolled == m_raisedLook.scrolled && size == m_raisedLook.size)
        return;
    m_raisedLook = {current, current->revision(), scrolled, size};
    const QRect area = m_view.viewport()->rect();
    const QTextBlock last = m_view.cursorForPosition(area.bottomLeft()).block();
    QTextBlock block = m_view.cursorForPosition(area.topLeft()).block();
    for (int shown = 0; block.isValid() && shown < Thresholds::kShapedParagraphs / 2; block = block.next(), ++shown) {
        m_raisedFonts.keep(block);
        if (block == last)
            break;
    }
}
