/*
 * Inserts text so that runs of control characters carry a format with font merging off and all
 * other text keeps the caller's format. insertText() cuts the text into alternating runs and hands
 * each to put(). The other functions set, detect and remove the merging flag on a format.
 */
#include "fonts/UndrawnChars.h"

#include <algorithm>

namespace UndrawnChars {

QTextCharFormat withoutFallback(const QTextCharFormat& format)
{
    QTextCharFormat result = format;
    result.setFontStyleStrategy(QFont::StyleStrategy(format.fontStyleStrategy() | QFont::NoFontMerging));
    return result;
}

bool lacksFallback(const QTextCharFormat& format)
{
    return format.hasProperty(QTextFormat::FontStyleStrategy) && (format.fontStyleStrategy() & QFont::NoFontMerging);
}

QTextCharFormat withFallback(QTextCharFormat format)
{
    // Only the merging flag is taken out; other strategy flags in the format survive.
    const auto strategy = QFont::StyleStrategy(format.fontStyleStrategy() & ~QFont::NoFontMerging);
    if (strategy == QFont::PreferDefault)
        format.clearProperty(QTextFormat::FontStyleStrategy);
    else
        format.setFontStyleStrategy(strategy);
    return format;
}

namespace {

void put(QTextCursor& cursor, std::u16string_view text, const QTextCharFormat& format)
{
    // The QString borrows the characters without copying them, so `text` must stay alive
    // throughout the call.
    cursor.insertText(QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())),
                      format);
}

} // namespace

void insertText(QTextCursor& cursor, std::u16string_view text, const QTextCharFormat& format)
{
    const auto drawn = [](char16_t c) { return !isUndrawn(c); };
    auto first = std::find_if(text.begin(), text.end(), isUndrawn);
    if (first == text.end()) {
        put(cursor, text, format);
        return;
    }
    const QTextCharFormat undrawn = withoutFallback(format);
    auto from = text.begin();
    // `from` starts an ordinary run and `first` the undrawn run after it. "ab", two NULs and "c"
    // go in as "ab", the NULs, then "c"; text that begins with a NUL gives an empty first run.
    while (from != text.end()) {
        put(cursor, std::u16string_view(&*from, std::size_t(first - from)), format);
        if (first == text.end())
            break;
        const auto last = std::find_if(first, text.end(), drawn);
        put(cursor, std::u16string_view(&*first, std::size_t(last - first)), undrawn);
        from = last;
        first = std::find_if(last, text.end(), isUndrawn);
    }
}

} // namespace UndrawnChars
