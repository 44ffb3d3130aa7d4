#include "TRichEdit.h"

#include "index/PlainTextIndex.h"
#include "bridge/RichTextBridge.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The plain-text index of a document's current state. It lives as the document's
// child. Edits since the last use are gathered into stretches, which the next use reads
// again from the document, so a key costs the index nothing and a search after typing
// costs little more than the search itself; the whole document is read again only when
// the stretches cannot be taken over exactly, or are too many.
class CachedPlainTextIndex : public QObject {
    Q_OBJECT
public:
    explicit CachedPlainTextIndex(QTextDocument* document)
        : QObject(document)
        , m_document(document)
    {
        connect(document, &QTextDocument::contentsChange, this, &CachedPlainTextIndex::changed);
    }

    const PlainTextIndex& index()
    {
        const int length = m_document->characterCount() - 1;
        if (m_index && !m_stretches.empty())
            takeOverStretches(length);
        m_stretches.clear();
        if (!m_index || m_index->rawLength() != length)
            m_index.emplace(m_document->toRawText(), RichTextBridge::softBreaks(*m_document, 0, length));
        return *m_index;
    }

private:
    // A stretch of the index that the document has replaced: [from, end) in the index, and as
    // many characters more in the document as `shift` says. The stretches are apart, in order.
    struct Stretch {
        int from;
        int end;
        int shift;
    };

    // The most stretches gathered; past that the index is read again whole at its next use.
    static constexpr std::size_t kMostStretches = 64;

    // `position`, `removed` and `added` count in the document as it was just before this change.
    void changed(int position, int removed, int added)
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

    // Reads the stretches from the document of `length` characters into the index, the last
    // first, so that the index still counts as it did before each one taken over.
    void takeOverStretches(int length)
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

    QTextDocument* m_document;
    std::optional<PlainTextIndex> m_index;
    std::vector<Stretch> m_stretches;
};

const PlainTextIndex& plainTextIndex(QTextDocument* document)
{
    auto* cached = document->findChild<CachedPlainTextIndex*>(QString(), Qt::FindDirectChildrenOnly);
    if (!cached)
        cached = new CachedPlainTextIndex(document);
    return cached->index();
}

} // namespace

void TRichEdit::indexText(QTextDocument& document)
{
    plainTextIndex(&document);
}

QString TRichEdit::Text() const
{
    return plainTextIndex(wholeDocument()).text();
}

int TRichEdit::SelStart() const
{
    return plainTextIndex(wholeDocument()).toTextPosition(wholeCursor().selectionStart());
}

int TRichEdit::SelLength() const
{
    const QTextCursor cursor = wholeCursor();
    const PlainTextIndex& index = plainTextIndex(wholeDocument());
    return index.toTextPosition(cursor.selectionEnd()) - index.toTextPosition(cursor.selectionStart());
}

void TRichEdit::select(int start, int length)
{
    const PlainTextIndex& index = plainTextIndex(wholeDocument());
    QTextCursor cursor = wholeCursor();
    cursor.setPosition(index.toCursorPosition(start));
    cursor.setPosition(index.toCursorPosition(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

int TRichEdit::findFirst(const QString& text) const
{
    return plainTextIndex(wholeDocument()).indexOf(text);
}

#include "TRichEditText.moc"
