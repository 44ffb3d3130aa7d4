#include "PlainTextIndex.h"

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

PlainTextIndex::PlainTextIndex(QString rawText)
    : m_raw(std::move(rawText))
{
    collectBreaks(m_raw, 0, m_breaks);
}

void PlainTextIndex::replace(int position, int removed, const QString& inserted)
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
}

QString PlainTextIndex::text() const
{
    QString text;
    text.reserve(textLength());
    qsizetype copied = 0;
    for (int breakPosition : m_breaks) {
        text.append(QStringView(m_raw).sliced(copied, breakPosition - copied));
        text.append(u"\r\n");
        copied = breakPosition + 1;
    }
    text.append(QStringView(m_raw).sliced(copied));
    return text;
}

int PlainTextIndex::toTextPosition(int cursorPosition) const
{
    const auto breaksBefore = std::lower_bound(m_breaks.begin(), m_breaks.end(), cursorPosition) - m_breaks.begin();
    return cursorPosition + int(breaksBefore);
}

int PlainTextIndex::toCursorPosition(int textPosition) const
{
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
    const qsizetype found = m_raw.indexOf(needle, 0, Qt::CaseSensitive);
    return found < 0 ? -1 : toTextPosition(int(found));
}
