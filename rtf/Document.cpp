/*
 * Builds a rich-text document, looks up and compares its formats, and turns it into plain UTF-8
 * text. The text is one UTF-16 string; character formats cover it as runs sorted by start, and
 * paragraphs are a list of indexes, both pointing into tables of distinct formats. DocumentBuilder
 * writes to the end of that string: a format is first interned to an index, and a run is opened
 * just before text arrives. After reserveText() the string is longer than the text written, so
 * finish() or the builder's destructor must run before the document is read.
 */
#include "Document.h"

#include "Rtf.h"
#include "Unicode.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf {

namespace {

// Mixes `value` in so that the order of the calls matters: the same two numbers in swapped fields
// give different seeds. The arithmetic is unsigned and simply wraps.
void combine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

// Formats that compare equal must hash alike, so a member mixed in here must also count in the
// comparison. A member left out costs only extra probes, since FormatIndex compares the formats
// themselves.
struct CharFormatHash {
    std::size_t operator()(const CharFormat& format) const
    {
        std::size_t seed = std::hash<std::string>()(format.fontName);
        combine(seed, static_cast<std::size_t>(format.charset));
        combine(seed, static_cast<std::size_t>(format.pitchAndFamily));
        combine(seed, static_cast<std::size_t>(format.halfPoints));
        // Packs the flags in bits 0 to 4, with `vertical` above them: bold and underline with an
        // automatic colour give 1 + 4 + 16 = 21.
        const std::size_t flags = (format.bold ? 1u : 0u) | (format.italic ? 2u : 0u) | (format.underline ? 4u : 0u)
            | (format.strikeOut ? 8u : 0u) | (format.color.automatic ? 16u : 0u)
            | (static_cast<std::size_t>(format.vertical) << 5);
        combine(seed, flags);
        combine(seed, (std::size_t(format.color.red) << 16) | (std::size_t(format.color.green) << 8) | format.color.blue);
        if (!format.link.empty())
            combine(seed, std::hash<std::string>()(format.link));
        // The casts to 16 bits keep a negative spacing or offset inside its own field: -1 becomes
        // 0xFFFF instead of setting the bits of the fields above it.
        const std::size_t rare = static_cast<std::size_t>(format.underlineStyle)
            | (static_cast<std::size_t>(format.backgroundKind) << 5) | (static_cast<std::size_t>(format.capitals) << 7)
            | (std::size_t(format.hidden) << 9) | (std::size_t(static_cast<std::uint16_t>(format.letterSpacing)) << 10)
            | (std::size_t(static_cast<std::uint16_t>(format.baselineOffset)) << 26)
            | (std::size_t(format.background.red) << 42) | (std::size_t(format.background.green) << 50)
            | (std::size_t(format.background.blue) << 58);
        // Equal formats take the same branch, so skipping the mix for a format with none of these
        // set keeps their hashes equal.
        if (rare != 0)
            combine(seed, rare);
        return seed;
    }
};

struct ParagraphFormatHash {
    std::size_t operator()(const ParagraphFormat& format) const
    {
        std::size_t seed = static_cast<std::size_t>(format.alignment);
        for (const int value : {format.leftIndent, format.rightIndent, format.firstLineIndent, format.spaceBefore,
                                format.spaceAfter, format.pageBreakBefore ? 1 : 0,
                                static_cast<int>(format.list), static_cast<int>(format.listLevel),
                                format.lineSpacing, format.lineMultiple ? 1 : 0, format.contextualSpacing ? 1 : 0})
            combine(seed, static_cast<std::size_t>(value));
        // The shift leaves the two low bits for the kind: position 720 with kind 1 gives 2880 ^ 1
        // = 2881.
        for (const TabStop& tab : format.tabs)
            combine(seed, (static_cast<std::size_t>(tab.position) << 2) ^ static_cast<std::size_t>(tab.kind));
        return seed;
    }
};

// The fallbacks below are returned by reference, so these must outlive the call.
const CharFormat kDefaultCharFormat;
const ParagraphFormat kDefaultParagraphFormat;

// Tolerates hand-built documents whose indices point past their tables.
const CharFormat& charFormatOf(const Document& document, std::uint32_t index)
{
    return index < document.charFormats.size() ? document.charFormats[index] : kDefaultCharFormat;
}

const ParagraphFormat& paragraphFormatOf(const Document& document, std::uint32_t index)
{
    return index < document.paragraphFormats.size() ? document.paragraphFormats[index] : kDefaultParagraphFormat;
}

} // namespace

// Even an empty document has one open paragraph, and index 0 is valid in both format tables, which
// the lookups and the builder count on.
Document::Document()
    : charFormats(1)
    , paragraphFormats(1)
    , runs{FormatRun{}}
    , paragraphs{0}
{
}

// Finds the first run that starts after `position` and steps back one. With runs at 0, 5 and 9,
// position 5 finds the run at 9 and so takes the one at 5. This needs the runs sorted by start;
// before the first run, or with no runs, format 0 applies.
const CharFormat& Document::formatAt(std::size_t position) const
{
    const auto after = std::upper_bound(runs.begin(), runs.end(), position,
                                        [](std::size_t value, const FormatRun& run) { return value < run.start; });
    if (after == runs.begin())
        return charFormatOf(*this, 0);
    return charFormatOf(*this, std::prev(after)->format);
}

// Formats are compared by value, not by index, so documents whose tables are in another order or
// whose runs are split differently can still be equal. The sizes are checked first because the
// loops below index both documents with one counter. With no text, run formats are not compared.
bool Document::sameContent(const Document& other) const
{
    if (text != other.text || pictures.size() != other.pictures.size() || lists != other.lists || defaultTab != other.defaultTab
        || paragraphs.size() != other.paragraphs.size() || tables != other.tables)
        return false;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        if (!samePicture(pictures[index], other.pictures[index]))
            return false;
    }
    for (std::size_t index = 0; index < paragraphs.size(); ++index) {
        if (paragraphFormatOf(*this, paragraphs[index]) != paragraphFormatOf(other, other.paragraphs[index]))
            return false;
    }

    // Walk both run lists together, comparing formats over each stretch where neither changes.
    const auto advance = [](const std::vector<FormatRun>& list, std::size_t& cursor, std::size_t position) {
        // The cursor only moves forward, so the whole walk passes over each run list once.
        while (cursor + 1 < list.size() && list[cursor + 1].start <= position)
            ++cursor;
        // Text ahead of the first run has format 0, as in formatAt().
        if (cursor < list.size() && list[cursor].start > position)
            return std::pair{0u, list[cursor].start};
        const std::uint32_t format = cursor < list.size() ? list[cursor].format : 0u;
        const std::size_t next = cursor + 1 < list.size() ? list[cursor + 1].start : SIZE_MAX;
        return std::pair{format, next};
    };
    std::size_t mine = 0;
    std::size_t theirs = 0;
    // Both ends that advance() gives lie past `position`, so the loop always moves on. Runs at 0
    // and 4 against runs at 0 and 6 are compared at positions 0, 4 and 6.
    for (std::size_t position = 0; position < text.size();) {
        const auto [myFormat, myNext] = advance(runs, mine, position);
        const auto [theirFormat, theirNext] = advance(other.runs, theirs, position);
        if (charFormatOf(*this, myFormat) != charFormatOf(other, theirFormat))
            return false;
        position = std::min(myNext, theirNext);
    }
    return true;
}

namespace {

// The indexes of a format table's entries by their hashes, so that each distinct format is held
// once, in the table: a densely formatted file has a format every few bytes of input.
template<typename Format, typename Hash>
class FormatIndex {
public:
    /// The index of `format` in `table`, appending it when new.
    std::uint32_t intern(std::vector<Format>& table, const Format& format)
    {
        const std::uint32_t hash = hashOf(format);
        std::size_t slot = find(table, format, hash);
        if (m_slots[slot].index != kEmpty)
            return m_slots[slot].index;
        // At least half the slots stay free, which keeps probes short and gives find() the empty
        // slot it needs to stop. With 16 slots, the ninth format makes the table grow first.
        if ((m_count + 1) * 2 > m_slots.size()) {
            grow();
            // Growing changes the mask and moves the entries, so the slot found before is no
            // longer valid.
            slot = find(table, format, hash);
        }
        const auto index = static_cast<std::uint32_t>(table.size());
        table.push_back(format);
        m_slots[slot] = Slot{hash, index};
        ++m_count;
        return index;
    }

    /// Indexes an entry already in `table`, unless an equal one came first.
    void add(const std::vector<Format>& table, std::uint32_t index)
    {
        // Growing comes before the search here, so the slot found stays valid. Entries are added
        // in ascending order, so of two equal ones the lower index is the one intern() gives
        // later.
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const std::uint32_t hash = hashOf(table[index]);
        const std::size_t slot = find(table, table[index], hash);
        if (m_slots[slot].index == kEmpty) {
            m_slots[slot] = Slot{hash, index};
            ++m_count;
        }
    }

private:
    // Marks a free slot, so no format may ever have this index.
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    // Keeping the hash lets find() pass over most other formats without comparing them, and lets
    // grow() place entries without hashing them again.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t index = kEmpty;
    };

    // The slot is chosen by the low bits of this result, so it takes the product's upper half,
    // where the lower bits of the hash have been carried up.
    static std::uint32_t hashOf(const Format& format)
    {
        return static_cast<std::uint32_t>((Hash()(format) * 0x9E3779B97F4A7C15ull) >> 32);
    }

    /// The slot that holds `format`, or the free slot where it belongs.
    std::size_t find(const std::vector<Format>& table, const Format& format, std::uint32_t hash) const
    {
        // The mask works as a remainder only because the number of slots is a power of two.
        // Probing goes on to the next slot and wraps: with 16 slots, 15 is followed by 0.
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot& candidate = m_slots[slot];
            if (candidate.index == kEmpty || (candidate.hash == hash && table[candidate.index] == format))
                return slot;
        }
    }

    void grow()
    {
        const std::vector<Slot> slots = std::move(m_slots);
        m_slots.assign(slots.size() * 2, Slot{});
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : slots) {
            if (slot.index == kEmpty)
                continue;
            // The entries are known to differ from each other, so the first free slot will do and
            // no formats are compared.
            std::size_t position = slot.hash & mask;
            while (m_slots[position].index != kEmpty)
                position = (position + 1) & mask;
            m_slots[position] = slot;
        }
    }

    // Must start as a power of two; doubling in grow() keeps it one.
    std::vector<Slot> m_slots = std::vector<Slot>(16);
    std::size_t m_count = 0;
};

} // namespace

// The indexes hold only positions in the document's tables. While a builder is at work, those
// tables may grow only through it, and their entries must not move or change.
struct DocumentBuilder::Interner {
    FormatIndex<CharFormat, CharFormatHash> charFormats;
    FormatIndex<ParagraphFormat, ParagraphFormatHash> paragraphFormats;
};

// Can take up a document that already has content: missing first entries are supplied, since
// setParagraphFormat() and endParagraph() use the last paragraph unchecked, and existing formats
// are indexed so that equal ones are reused. Text appended before a setCharFormat() continues the
// last run's format.
DocumentBuilder::DocumentBuilder(Document& document)
    : m_document(document)
    , m_interner(std::make_unique<Interner>())
    , m_length(document.text.size())
{
    if (m_document.charFormats.empty())
        m_document.charFormats.emplace_back();
    if (m_document.paragraphFormats.empty())
        m_document.paragraphFormats.emplace_back();
    if (m_document.paragraphs.empty())
        m_document.paragraphs.push_back(0);
    for (std::size_t index = 0; index < m_document.charFormats.size(); ++index)
        m_interner->charFormats.add(m_document.charFormats, static_cast<std::uint32_t>(index));
    for (std::size_t index = 0; index < m_document.paragraphFormats.size(); ++index)
        m_interner->paragraphFormats.add(m_document.paragraphFormats, static_cast<std::uint32_t>(index));
    if (!m_document.runs.empty())
        m_charFormat = m_document.runs.back().format;
}

// Cuts off the unused units that writing in place leaves behind the text, if finish() was not
// called.
DocumentBuilder::~DocumentBuilder()
{
    if (m_inPlace)
        finish();
}

std::uint32_t DocumentBuilder::internCharFormat(const CharFormat& format)
{
    return m_interner->charFormats.intern(m_document.charFormats, format);
}

// Only notes the format. The run starts with the next text, so several changes in a row leave no
// empty runs.
void DocumentBuilder::setCharFormat(const CharFormat& format)
{
    m_charFormat = internCharFormat(format);
}

// Applies to the whole open paragraph, including text already in it.
void DocumentBuilder::setParagraphFormat(const ParagraphFormat& format)
{
    m_document.paragraphs.back() = m_interner->paragraphFormats.intern(m_document.paragraphFormats, format);
}

// Called before text is appended: a new run starts only where the format changes, and a run
// that never received text takes the new format instead of staying empty.
inline void DocumentBuilder::startRun()
{
    std::vector<FormatRun>& runs = m_document.runs;
    const std::size_t position = m_length;
    if (runs.empty()) {
        runs.push_back({position, m_charFormat});
        return;
    }
    FormatRun& last = runs.back();
    if (last.format == m_charFormat)
        return;
    // The last run has text, so it must keep its format and a new run begins here.
    if (last.start < position) {
        runs.push_back({position, m_charFormat});
        return;
    }
    // The last run is still empty. If its new format equals that of the run before, the two are
    // one: with runs {0, A} and {5, B} at position 5, going back to A drops the second and lets
    // the first go on.
    last.format = m_charFormat;
    if (runs.size() >= 2 && runs[runs.size() - 2].format == m_charFormat)
        runs.pop_back();
}

// Switches to writing in place, where the string's size is always m_length + m_spare. Only
// capacity is set aside here; haveRoom() lengthens the string as needed.
void DocumentBuilder::reserveText(std::size_t units)
{
    m_document.text.reserve(m_length + m_spare + units);
    m_inPlace = true;
}

// Afterwards the string ends with the text, and appending grows it directly until reserveText() is
// called again.
void DocumentBuilder::finish()
{
    m_document.text.resize(m_length);
    m_spare = 0;
    m_inPlace = false;
}

// Replaces the text from `from` on, giving the new text the format that stood at `from` and then
// restoring the current one. With runs {0, A}, {4, B}, {8, C} and `from` 6, C's run goes and the
// new text continues B. The paragraph and picture lists are left alone, so the tail must hold no
// paragraph ends or picture marks. A `from` past the end changes nothing.
void DocumentBuilder::replaceTail(std::size_t from, std::u16string_view text)
{
    if (from > m_length)
        return;
    std::vector<FormatRun>& runs = m_document.runs;
    const std::uint32_t current = m_charFormat;
    std::uint32_t format = current;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->start <= from) {
            format = run->format;
            break;
        }
    }
    // Runs that start in the removed tail go, but a first run at 0 stays when all the text is
    // replaced.
    while (!runs.empty() && runs.back().start >= from && (runs.size() > 1 || from > 0))
        runs.pop_back();
    // In place, the removed units just become spare again and the string keeps its size.
    if (m_inPlace) {
        m_spare += m_length - from;
    } else {
        m_document.text.resize(from);
        m_spare = 0;
    }
    m_length = from;
    m_charFormat = format;
    appendText(text);
    m_charFormat = current;
}

// Room for `units` more units in place, if the text is written in place: the string is sized
// a stretch ahead of the text at a time, so that only pages about to be written are cleared.
inline bool DocumentBuilder::haveRoom(std::size_t units)
{
    // The room is not yet taken: the caller must subtract what it writes from m_spare. With 100
    // units written, 3 spare and 10 wanted, the string becomes 4206 units long with 4106 spare.
    // False means the caller has to lengthen the string itself.
    if (units <= m_spare)
        return true;
    if (!m_inPlace)
        return false;
    constexpr std::size_t kStretch = 4096;
    m_document.text.resize(m_length + units + kStretch);
    m_spare = units + kStretch;
    return true;
}

// `text` must not point into the document's own string, which may be reallocated before the copy.
void DocumentBuilder::appendText(std::u16string_view text)
{
    if (text.empty())
        return;
    // Must come before m_length moves on, since a new run starts at m_length.
    startRun();
    if (haveRoom(text.size())) {
        std::copy(text.begin(), text.end(), m_document.text.begin() + static_cast<std::ptrdiff_t>(m_length));
        m_spare -= text.size();
    } else {
        m_document.text.append(text);
    }
    m_length += text.size();
}

void DocumentBuilder::appendAscii(std::string_view text)
{
    if (text.empty())
        return;
    startRun();
    std::u16string& target = m_document.text;
    if (!haveRoom(text.size()))
        target.resize(m_length + text.size());
    else
        m_spare -= text.size();
    // Taken only after the string has its size, because resizing may move its data.
    char16_t* output = target.data() + m_length;
    // Read as unsigned, so that a byte above 0x7F keeps its value instead of being sign-extended.
    const auto* input = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t index = 0; index < text.size(); ++index)
        output[index] = input[index];
    m_length += text.size();
}

// For a text of up to 16 bytes, 16 bytes must be readable from its start however short it is,
// because the register load takes them all.
void DocumentBuilder::appendPaddedAscii(std::string_view text)
{
    if (text.empty())
        return;
#if defined(__SSE2__)
    // The usual case, a word between two format changes: widened in registers and stored whole,
    // with no loop whose end the processor would have to guess.
    constexpr std::size_t kPadding = 16;
    // Asks for room for 16 units, not the text's length, because both stores are always made in
    // full. For "cat", 16 units are written but only 3 counted; the other 13 lie in the spare
    // part, to be overwritten or cut off by finish().
    if (text.size() <= kPadding && haveRoom(kPadding)) {
        startRun();
        const __m128i narrow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()));
        auto* output = reinterpret_cast<__m128i*>(m_document.text.data() + m_length);
        _mm_storeu_si128(output, _mm_unpacklo_epi8(narrow, _mm_setzero_si128()));
        _mm_storeu_si128(output + 1, _mm_unpackhi_epi8(narrow, _mm_setzero_si128()));
        m_length += text.size();
        m_spare -= text.size();
        return;
    }
#endif
    appendAscii(text);
}

void DocumentBuilder::appendChar(char16_t character)
{
    startRun();
    if (haveRoom(1)) {
        m_document.text[m_length] = character;
        --m_spare;
    } else {
        m_document.text.push_back(character);
    }
    ++m_length;
}

// Adds one mark and one picture together, so that marks and pictures stay in the same order.
void DocumentBuilder::appendPicture(Picture picture)
{
    appendChar(kObject);
    m_document.pictures.push_back(std::move(picture));
}

// The new paragraph starts with the format of the one just ended, so a paragraph's own format must
// be set before this call. The last paragraph has no end mark: there is one more paragraph than
// there are marks.
void DocumentBuilder::endParagraph()
{
    appendChar(kParagraphEnd);
    m_document.paragraphs.push_back(m_document.paragraphs.back());
}

std::string visibleText(const Document& document, BulletText bullets)
{
    std::u16string lines;
    lines.reserve(document.text.size() + 1);
    // A cell's end is a tab unless it ends its row.
    const TableIndex tables(document);
    auto cellEnd = tables.cellEnds().begin();
    std::size_t paragraph = 0;
    // A list paragraph's label starts its line, as the reader sees it.
    const std::vector<std::u16string> labels = document.lists.empty() ? std::vector<std::u16string>() : listLabels(document);
    // ByLevel swaps a bullet for the standard one of its level, while numbers keep their label.
    // `format.list` counts from 1, so list 1 is lists[0].
    const auto label = [&](std::size_t index) {
        if (index >= labels.size() || labels[index].empty())
            return;
        const ParagraphFormat& format = document.paragraphFormats[document.paragraphs[index]];
        if (bullets == BulletText::ByLevel && document.lists[format.list - 1].levels[format.listLevel].style == NumberStyle::Bullet)
            lines.push_back(standardBullet(format.listLevel));
        else
            lines += labels[index];
        lines.push_back(u'\t');
    };
    // The first paragraph follows no end mark, so its label is written before the loop; later ones
    // are written as the mark before them is passed.
    label(paragraph);
    for (const char16_t character : document.text) {
        if (character == kParagraphEnd) {
            // Cell ends are taken in paragraph order, so this cursor never has to go back. A row
            // whose two cells end at paragraphs 0 and 1 gives a tab after the first and a line end
            // after the second.
            while (cellEnd != tables.cellEnds().end() && cellEnd->paragraph < paragraph)
                ++cellEnd;
            const bool tab = cellEnd != tables.cellEnds().end() && cellEnd->paragraph == paragraph && !cellEnd->lastInRow;
            lines.push_back(tab ? u'\t' : u'\n');
            ++paragraph;
        } else if (character == kLineBreak) {
            // Starts a new line but not a new paragraph, so no label follows.
            lines.push_back(u'\n');
        } else if (character != kObject) {
            lines.push_back(character);
        }
        if (character == kParagraphEnd)
            label(paragraph);
    }
    // Ends the last paragraph's line, as that paragraph has no mark in the text.
    lines.push_back(u'\n');
    return unicode::toUtf8(lines);
}

} // namespace rtf
