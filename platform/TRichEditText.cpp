/*
 * Reports and sets the selection in positions of the plain text instead of the document,
 * translating both ways through the engine's index. Fetching that index finishes a staged fill
 * first, so the positions refer to the whole document.
 */
#include "TRichEdit.h"

#include "TextEngine.h"
#include "index/PlainTextIndex.h"

#include <QTextCursor>

QString TRichEdit::Text() const
{
    return m_engine->textIndex().text();
}

int TRichEdit::SelStart() const
{
    return m_engine->textIndex().toTextPosition(wholeCursor().selectionStart());
}

int TRichEdit::SelLength() const
{
    const QTextCursor cursor = wholeCursor();
    const PlainTextIndex& index = m_engine->textIndex();
    return index.toTextPosition(cursor.selectionEnd()) - index.toTextPosition(cursor.selectionStart());
}

void TRichEdit::select(int start, int length)
{
    const PlainTextIndex& index = m_engine->textIndex();
    QTextCursor cursor = wholeCursor();
    // This moves anchor and caret together, dropping the old selection; the next call moves the
    // caret alone.
    cursor.setPosition(index.toCursorPosition(start));
    cursor.setPosition(index.toCursorPosition(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

int TRichEdit::findFirst(const QString& text) const
{
    return m_engine->textIndex().indexOf(text);
}
