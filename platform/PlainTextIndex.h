#pragma once

// The editor's text as its plain-text positions count it. Qt's text engine keeps one
// character for each paragraph end, line break or frame boundary; the plain text and
// the selection positions of the editor show each of them as two characters, CR LF.
// An index over one state of a document maps between the two countings in
// logarithmic time and searches the document's own characters, so a search over a
// large document never builds the CR LF text. An edit is taken over by replacing the
// stretch it changed, so a search after typing does not read the whole document again.

#include <QString>

#include <vector>

class PlainTextIndex {
public:
    /// Indexes `rawText`, the document's characters as QTextDocument::toRawText() gives them.
    explicit PlainTextIndex(QString rawText);

    /// Replaces the `removed` characters from cursor position `position` by `inserted`.
    void replace(int position, int removed, const QString& inserted);
    /// How many characters the document has (QTextDocument::characterCount() less one).
    int rawLength() const { return int(m_raw.size()); }

    /// The plain text: every break as CR LF.
    QString text() const;
    /// How many characters the plain text has.
    int textLength() const { return int(m_raw.size() + m_breaks.size()); }

    /// The plain-text position of the cursor position `position`.
    int toTextPosition(int cursorPosition) const;
    /// The cursor position of the plain-text position `textPosition`; a position between
    /// the CR and the LF of a break counts as the position before the break.
    int toCursorPosition(int textPosition) const;

    /// The first plain-text position at which `needle` occurs, compared character by
    /// character; -1 when it does not occur or is empty.
    int indexOf(const QString& needle) const;

private:
    QString m_raw;
    std::vector<int> m_breaks; ///< cursor positions of the break characters, ascending
};
