/*
 * Cuts text into pieces that fit the display line, each cut followed by a marked paragraph break;
 * length and run counts carry over between inserts.
 */
#include "bridge/LineWriter.h"

#include "fonts/UndrawnChars.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace RichTextBridge {

LineWriter::LineWriter(QTextCursor& cursor)
    : m_cursor(cursor)
    , m_length(cursor.positionInBlock())
{
}

void LineWriter::insert(std::u16string_view text, const QTextCharFormat& format)
{
    if (text.empty())
        return;
    if (&format != m_lastFormat) {
        // A format of its own: the callers keep one object per format.
        m_lastFormat = &format;
        if (m_overLong && ++m_runs > kMostRunsInBrokenLine && m_length > 0)
            breakSoftly(format);
    }
    while (!text.empty()) {
        // added() can take m_length past the limit; unclamped, the difference would turn negative
        // and wrap to a huge room.
        const std::size_t room = std::size_t(kLongestLine - std::min(m_length, kLongestLine));
        if (text.size() <= room) {
            put(text, format);
            return;
        }
        std::size_t cut = room;
        // Looks back over 512 characters at most: with room 4096, cuts from 4096 down to 3585, the
        // space staying on the upper line.
        for (std::size_t back = room; back > 0 && back + kLongestLine / 8 > room; --back)
            if (text[back - 1] == u' ') {
                cut = back;
                break;
            }
        put(text.substr(0, cut), format);
        text.remove_prefix(cut);
        breakSoftly(format);
    }
}

void LineWriter::put(std::u16string_view text, const QTextCharFormat& format)
{
    if (text.empty())
        return;
    UndrawnChars::insertText(m_cursor, text, format);
    m_length += int(text.size());
}

void LineWriter::breakSoftly(const QTextCharFormat& format)
{
    // A copy, so that the text's own format never carries the mark.
    QTextCharFormat soft = format;
    soft.setProperty(kSoftBreakProperty, true);
    m_cursor.insertBlock(m_cursor.blockFormat(), soft);
    m_cursor.document()->setProperty(kSoftBreaksMark, true);
    m_length = 0;
    // The format in hand already counts as the new line's first run.
    m_runs = 1;
}

} // namespace RichTextBridge
