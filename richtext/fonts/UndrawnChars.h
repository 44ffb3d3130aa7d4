#pragma once

// Control characters that no font draws. Qt's text engine asks every installed font in turn
// whether it has a glyph for each character its own font lacks, through fontconfig; for a
// control character all of them say no, and a file of a million NUL bytes then takes seconds
// to lay out. Runs of such characters get their format with font merging switched off: Qt
// draws them from the run's own font (its missing-glyph box, as after the search) without
// asking the others. The text is left as it is.

#include <QTextCharFormat>
#include <QTextCursor>

#include <string_view>

namespace UndrawnChars {

/// True for the C0 controls other than the tab, DEL, and the C1 controls.
constexpr bool isUndrawn(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

/// `format` for a run of undrawn characters.
QTextCharFormat withoutFallback(const QTextCharFormat& format);

/// True when `format` is one withoutFallback() made.
bool lacksFallback(const QTextCharFormat& format);

/// `format` with the fallback back on: for what is typed after an undrawn character.
QTextCharFormat withFallback(QTextCharFormat format);

/// Inserts `text` in `format` at `cursor`, with its runs of undrawn characters in
/// withoutFallback(format).
void insertText(QTextCursor& cursor, std::u16string_view text, const QTextCharFormat& format);

} // namespace UndrawnChars
