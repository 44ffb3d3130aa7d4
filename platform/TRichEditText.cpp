#include "TRichEdit.h"

#include "PlainTextIndex.h"
#include "RichTextBridge.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

// The plain-text index of a document's current state. It lives as the document's
// child. Edits since the last use are gathered into one stretch, which the next use
// reads again from the document, so a search after typing costs little more than the
// search itself; the whole document is read again only when the stretch cannot be
// taken over exactly.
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
        if (m_index && m_changed)
            takeOverChange(length);
        if (!m_index || m_index->rawLength() != length)
            m_index.emplace(m_document->toRawText(), RichTextBridge::softBreaks(*m_document, 0, length));
        m_changed = false;
        return *m_index;
    }

private:
    // `position`, `removed` and `added` count in the document as it was just before this
    // change; the stretch gathered so far ends at m_end + m_shift in those terms.
    void changed(int position, int removed, int added)
    {
        if (!m_index)
            return;
        // A change told late, when the index was read from the document with it: a document
        // filled on another thread, with no layout there, tells its whole fill once it is shown.
        // Any other change that does not add up makes the index be read again.
        const int now = m_document->characterCount() - 1;
        const int known = m_index->rawLength() + (m_changed ? m_shift : 0);
        if (now - added + removed != known) {
            if (m_changed || known != now)
                m_index.reset();
            m_changed = false;
            return;
        }
        if (m_changed && farFromStretch(position, removed)) {
            // Taken over now, while it can still be read where it lies: edits far apart (at
            // the start, then at the end) would otherwise gather all that lies between them.
            takeOverChange(now - added + removed, position + removed <= m_from ? added - removed : 0);
            m_changed = false;
            if (!m_index)
                return;
        }
        if (!m_changed) {
            m_from = position;
            m_end = position + removed;
            m_shift = 0;
            m_changed = true;
        } else {
            m_from = std::min(m_from, position);
            m_end = std::max(m_end + m_shift, position + removed) - m_shift;
        }
        m_shift += added - removed;
    }

    // A change at `position`, in the document as it was just before it, that is well away from
    // the stretch gathered so far.
    bool farFromStretch(int position, int removed) const
    {
        constexpr int kNear = 1 << 12;
        return position > m_end + m_shift + kNear || position + removed + kNear < m_from;
    }

    // The stretch gathered so far, read from the document of `length` characters in which it
    // lies `moved` characters later than in the index.
    void takeOverChange(int length, int moved = 0)
    {
        const int from = std::clamp(m_from, 0, m_index->rawLength());
        const int end = std::clamp(m_end, from, m_index->rawLength());
        const int newEnd = end + length - m_index->rawLength();
        if (newEnd < from || newEnd > length) {
            m_index.reset();
            return;
        }
        QTextCursor stretch(m_document);
        stretch.setPosition(from + moved);
        stretch.setPosition(newEnd + moved, QTextCursor::KeepAnchor);
        const QString replacement = stretch.selectedText();
        if (replacement.size() != newEnd - from) {
            m_index.reset();
            return;
        }
        std::vector<int> softBreaks = RichTextBridge::softBreaks(*m_document, from + moved, newEnd + moved);
        for (int& softBreak : softBreaks)
            softBreak -= moved;
        m_index->replace(from, end - from, replacement, softBreaks);
    }

    QTextDocument* m_document;
    std::optional<PlainTextIndex> m_index;
    bool m_changed = false;
    int m_from = 0;  ///< start of the changed stretch, the same in the index and the document
    int m_end = 0;   ///< end of the changed stretch in the index
    int m_shift = 0; ///< characters the document gained since the index was up to date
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
    return plainTextIndex(document()).text();
}

int TRichEdit::SelStart() const
{
    return plainTextIndex(document()).toTextPosition(textCursor().selectionStart());
}

int TRichEdit::SelLength() const
{
    const QTextCursor cursor = textCursor();
    const PlainTextIndex& index = plainTextIndex(document());
    return index.toTextPosition(cursor.selectionEnd()) - index.toTextPosition(cursor.selectionStart());
}

void TRichEdit::select(int start, int length)
{
    const PlainTextIndex& index = plainTextIndex(document());
    QTextCursor cursor = textCursor();
    cursor.setPosition(index.toCursorPosition(start));
    cursor.setPosition(index.toCursorPosition(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

int TRichEdit::findFirst(const QString& text) const
{
    return plainTextIndex(document()).indexOf(text);
}

#include "TRichEditText.moc"
