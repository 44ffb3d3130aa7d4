#pragma once

// The editor's text as its plain-text positions count it. Qt's text engine keeps one
// character for each paragraph end, line break or frame boundary; the plain text and
// the selection positions of the editor show each of them as two characters, CR LF.
// An index over one state of a document maps between the two countings in
// logarithmic time and searches the document's own characters, so a search over a
// large document never builds the CR LF text. An edit is taken over by replacing the
// stretch it changed, so a search after typing does not read the whole document again.
// A line too long for the text engine is held as several paragraphs whose joins only
// break it for display: such a soft break is no character of the plain text at all.

#include <QString>

#include <vector>

class PlainTextIndex {
public:
    /// Indexes `rawText`, the document's characters as QTextDocument::toRawText() gives them;
    /// `softBreaks` are the ascending cursor positions of the breaks that are soft.
    explicit PlainTextIndex(QString rawText, std::vector<int> softBreaks = {});

    /// Replaces the `removed` characters from cursor position `position` by `inserted`, whose
    /// soft breaks are at the ascending cursor positions `softBreaks` of the edited text.
    void replace(int position, int removed, const QString& inserted, const std::vector<int>& softBreaks = {});
    /// How many characters the document has (QTextDocument::characterCount() less one).
    int rawLength() const { return int(m_raw.size()); }

    /// The plain text: every break as CR LF.
    QString text() const;
    /// How many characters the plain text has.
    int textLength() const { return int(m_raw.size() + m_breaks.size() - 2 * m_softBreaks.size()); }

    /// The plain-text position of the cursor position `position`.
    int toTextPosition(int cursorPosition) const;
    /// The cursor position of the plain-text position `textPosition`; a position between
    /// the CR and the LF of a break counts as the position before the break, a position
    /// at a soft break as the one after it.
    int toCursorPosition(int textPosition) const;

    /// The first plain-text position at which `needle` occurs, compared character by
    /// character; -1 when it does not occur or is empty.
    int indexOf(const QString& needle) const;

private:
    QString m_raw;
    std::vector<int> m_breaks;     ///< cursor positions of the break characters, ascending
    std::vector<int> m_softBreaks; ///< those of them that are soft, ascending
};
