#pragma once

#include "bridge/RichTextBridge.h"

#include <cstddef>
#include <string_view>

class QTextCharFormat;
class QTextCursor;

namespace RichTextBridge {

/// The document property set on a document once a soft break went into it.
inline constexpr const char* kSoftBreaksMark = "zns-soft-breaks";

// Noncharacters that QTextCursor::insertText would turn into blocks.
inline constexpr char16_t kFrameStart = u'\uFDD0';
inline constexpr char16_t kFrameEnd = u'\uFDD1';

/// True for a character of the model's text that is no plain text to a LineWriter: a paragraph
/// end, an object, CR, LF, or a noncharacter that Qt would make a frame of.
constexpr bool isSpecial(char16_t character)
{
    return character == rtf::kParagraphEnd || character == rtf::kObject || character == u'\r' || character == u'\n'
        || character == kFrameStart || character == kFrameEnd;
}

// Inserts the text of one line at a cursor and breaks it softly wherever it would grow past
// kLongestLine, after a space where one is near. A line told to be over-long is broken also
// where a display line would hold more than kMostRunsInBrokenLine changes of format.
class LineWriter {
public:
    /// Writes at `cursor`, which it moves on; the line is taken to start at the cursor's paragraph.
    explicit LineWriter(QTextCursor& cursor);

    /// Inserts `text`, which holds no character isSpecial() finds, in `format`. Callers keep one
    /// object per format: a format at another address counts as a change of format.
    void insert(std::u16string_view text, const QTextCharFormat& format);

    /// A new paragraph has started.
    void started() { m_length = 0; m_runs = 0; m_overLong = false; }
    /// The paragraph the cursor is in will have `length` characters more than it has.
    void expect(std::size_t length) { m_overLong = std::size_t(m_length) + length > std::size_t(kLongestLine); }
    /// Something of `count` characters was inserted besides text.
    void added(int count) { m_length += count; }

private:
    void put(std::u16string_view text, const QTextCharFormat& format);
    void breakSoftly(const QTextCharFormat& format);

    QTextCursor& m_cursor;
    int m_length; ///< characters of the display line the cursor is in, before it
    int m_runs = 0; ///< changes of format in that display line
    bool m_overLong = false; ///< the paragraph is longer than kLongestLine
    const QTextCharFormat* m_lastFormat = nullptr;
};

} // namespace RichTextBridge
