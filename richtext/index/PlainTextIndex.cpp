#include "index/PlainTextIndex.h"

#include <algorithm>

namespace {

constexpr char16_t kParagraphSeparator = u'\u2029';
constexpr char16_t kLineSeparator = u'\u2028';
constexpr char16_t kBeginningOfFrame = u'\uFDD0';
constexpr char16_t kEndOfFrame = u'\uFDD1';

bool isBreak(char16_t character)
{
    return character == kParagraphSeparator || character == kLineSeparator || character == kBeginningOfFrame
        || character == kEndOfFrame;
}

bool hasBreakCharacters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar character) {
        return isBreak(character.unicode()) || character == u'\r' || character == u'\n';
    });
}

// Appends the positions of the break characters in `text` to `breaks`, each moved by `offset`.
void collectBreaks(QStringView text, int offset, std::vector<int>& breaks)
{
    const char16_t* characters = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype length = text.size();
    constexpr qsizetype kChunk = 16;
    qsizetype position = 0;
    // Every break character lies above U+2000: a chunk of text below it is passed over
    // with one test, an OR of shifted characters that the compiler makes vector code.
    for (; position + kChunk <= length; position += kChunk) {
        unsigned high = 0;
        for (qsizetype index = 0; index < kChunk; ++index)
            high |= unsigned(characters[position + index]) >> 13;
        if (high == 0)
            continue;
        for (qsizetype index = position; index < position + kChunk; ++index)
            if (isBreak(characters[index]))
                breaks.push_back(int(index) + offset);
    }
    for (; position < length; ++position)
        if (isBreak(characters[position]))
            breaks.push_back(int(position) + offset);
}

} // namespace

PlainTextIndex::PlainTextIndex(QString rawText, std::vector<int> softBreaks)
    : m_raw(std::move(rawText))
    , m_softBreaks(std::move(softBreaks))
{
    collectBreaks(m_raw, 0, m_breaks);
}

void PlainTextIndex::replace(int position, int removed, const QString& inserted, const std::vector<int>& softBreaks)
{
    Q_ASSERT(position >= 0 && removed >= 0 && position + removed <= m_raw.size());
    m_raw.replace(position, removed, inserted);
    const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), position);
    const auto last = std::lower_bound(first, m_breaks.end(), position + removed);
    const int shift = int(inserted.size()) - removed;
    for (auto later = last; later != m_breaks.end(); ++later)
        *later += shift;
    std::vector<int> added;
    collectBreaks(inserted, position, added);
    const auto at = m_breaks.erase(first, last);
    m_breaks.insert(at, added.begin(), added.end());

    const auto firstSoft = std::lower_bound(m_softBreaks.begin(), m_softBreaks.end(), position);
    const auto lastSoft = std::lower_bound(firstSoft, m_softBreaks.end(), position + removed);
    for (auto later = lastSoft; later != m_softBreaks.end(); ++later)
        *later += shift;
    const auto softAt = m_softBreaks.erase(firstSoft, lastSoft);
    m_softBreaks.insert(softAt, softBreaks.begin(), softBreaks.end());
}

QString PlainTextIndex::text() const
{
    QString text;
    text.reserve(textLength());
    qsizetype copied = 0;
    auto soft = m_softBreaks.begin();
    for (int breakPosition : m_breaks) {
        text.append(QStringView(m_raw).sliced(copied, breakPosition - copied));
        if (soft != m_softBreaks.end() && *soft == breakPosition)
            ++soft;
        else
            text.append(u"\r\n");
        copied = breakPosition + 1;
    }
    text.append(QStringView(m_raw).sliced(copied));
    return text;
}

int PlainTextIndex::toTextPosition(int cursorPosition) const
{
    const auto breaksBefore = std::lower_bound(m_breaks.begin(), m_breaks.end(), cursorPosition) - m_breaks.begin();
    const auto softBefore =
        std::lower_bound(m_softBreaks.begin(), m_softBreaks.end(), cursorPosition) - m_softBreaks.begin();
    // A hard break adds the LF to its own character, a soft one takes its character away.
    return cursorPosition + int(breaksBefore) - 2 * int(softBefore);
}

int PlainTextIndex::toCursorPosition(int textPosition) const
{
    if (!m_softBreaks.empty()) {
        // The last cursor position whose text position is not past `textPosition`.
        int low = 0;
        int high = rawLength();
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (toTextPosition(middle) <= textPosition)
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    }
    // The i-th break starts at plain-text position m_breaks[i] + i; count the breaks
    // that start before `textPosition`.
    int low = 0;
    int high = int(m_breaks.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (m_breaks[middle] + middle < textPosition)
            low = middle + 1;
        else
            high = middle;
    }
    return std::clamp(textPosition - low, 0, int(m_raw.size()));
}

int PlainTextIndex::indexOf(const QString& needle) const
{
    if (needle.isEmpty())
        return -1;
    // A needle without line breaks occurs in the plain text exactly where it occurs in
    // the document's own characters, whose breaks it cannot match either.
    if (hasBreakCharacters(needle))
        return int(text().indexOf(needle, 0, Qt::CaseSensitive));
    if (m_softBreaks.empty()) {
        const qsizetype found = m_raw.indexOf(needle, 0, Qt::CaseSensitive);
        return found < 0 ? -1 : toTextPosition(int(found));
    }
    // The characters without the soft breaks, which a needle may span.
    QString joined;
    joined.reserve(m_raw.size() - qsizetype(m_softBreaks.size()));
    qsizetype copied = 0;
    for (int softBreak : m_softBreaks) {
        joined.append(QStringView(m_raw).sliced(copied, softBreak - copied));
        copied = softBreak + 1;
    }
    joined.append(QStringView(m_raw).sliced(copied));
    const qsizetype found = joined.indexOf(needle, 0, Qt::CaseSensitive);
    if (found < 0)
        return -1;
    std::size_t skipped = 0;
    while (skipped < m_softBreaks.size() && m_softBreaks[skipped] <= found + qsizetype(skipped))
        ++skipped;
    return toTextPosition(int(found + qsizetype(skipped)));
}
