#include "index/DocumentTextIndex.h"

#include "bridge/RichTextBridge.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

const PlainTextIndex& DocumentTextIndex::of(QTextDocument& document)
{
    auto* kept = document.findChild<DocumentTextIndex*>(QString(), Qt::FindDirectChildrenOnly);
    if (!kept)
        kept = new DocumentTextIndex(document);
    return kept->index();
}

DocumentTextIndex::DocumentTextIndex(QTextDocument& document)
    : QObject(&document)
    , m_document(&document)
{
    connect(&document, &QTextDocument::contentsChange, this, &DocumentTextIndex::changed);
}

const PlainTextIndex& DocumentTextIndex::index()
{
    const int length = m_document->characterCount() - 1;
    if (m_index && !m_stretches.empty())
        takeOverStretches(length);
    m_stretches.clear();
    if (!m_index || m_index->rawLength() != length)
        m_index.emplace(m_document->toRawText(), RichTextBridge::softBreaks(*m_document, 0, length));
    return *m_index;
}

void DocumentTextIndex::changed(int position, int removed, int added)
{
    if (!m_index)
        return;
    // A change told late, when the index was read from the document with it: a document
    // filled on another thread, with no layout there, tells its whole fill once it is shown.
    // Any other change that does not add up makes the index be read again.
    const int now = m_document->characterCount() - 1;
    int known = m_index->rawLength();
    for (const Stretch& stretch : m_stretches)
        known += stretch.shift;
    if (now - added + removed != known) {
        if (!m_stretches.empty() || known != now)
            m_index.reset();
        m_stretches.clear();
        return;
    }
    // The stretches this change touches, in the document before it, become one with it.
    int before = 0; // what the stretches before the touched ones added
    auto first = m_stretches.begin();
    while (first != m_stretches.end() && first->end + before + first->shift < position) {
        before += first->shift;
        ++first;
    }
    auto last = first;
    int touchedShift = 0;
    while (last != m_stretches.end() && last->from + before + touchedShift <= position + removed) {
        touchedShift += last->shift;
        ++last;
    }
    // In the index: a change's end outside the stretches lies before all that they added.
    Stretch joined {position - before, position + removed - before - touchedShift, touchedShift + added - removed};
    if (first != last) {
        joined.from = std::min(joined.from, first->from);
        joined.end = std::max(joined.end, last[-1].end);
    }
    const auto at = m_stretches.erase(first, last);
    m_stretches.insert(at, joined);
    if (m_stretches.size() > kMostStretches) {
        m_index.reset();
        m_stretches.clear();
    }
}

void DocumentTextIndex::takeOverStretches(int length)
{
    int shifted = 0;
    for (const Stretch& stretch : m_stretches)
        shifted += stretch.shift;
    if (m_index->rawLength() + shifted != length) {
        m_index.reset();
        return;
    }
    for (auto stretch = m_stretches.rbegin(); stretch != m_stretches.rend(); ++stretch) {
        shifted -= stretch->shift;
        // `shifted`: what the stretches before this one added, by which it lies later in the document.
        const int from = stretch->from;
        const int end = stretch->end;
        const int newEnd = end + stretch->shift;
        if (from < 0 || end > m_index->rawLength() || newEnd < from) {
            m_index.reset();
            return;
        }
        QTextCursor text(m_document);
        text.setPosition(from + shifted);
        text.setPosition(newEnd + shifted, QTextCursor::KeepAnchor);
        const QString replacement = text.selectedText();
        if (replacement.size() != newEnd - from) {
            m_index.reset();
            return;
        }
        std::vector<int> softBreaks = RichTextBridge::softBreaks(*m_document, from + shifted, newEnd + shifted);
        for (int& softBreak : softBreaks)
            softBreak -= shifted;
        m_index->replace(from, end - from, replacement, softBreaks);
    }
}
