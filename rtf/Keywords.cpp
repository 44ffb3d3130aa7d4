#include "Keywords.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace rtf {

namespace {

struct Entry {
    std::string_view name;
    Keyword keyword = Keyword::Unknown;
};

constexpr Entry kEntries[] = {
#define ZNS_RTF_KEYWORD_ENTRY(name, keyword) {#name, Keyword::keyword},
    ZNS_RTF_KEYWORDS(ZNS_RTF_KEYWORD_ENTRY)
#undef ZNS_RTF_KEYWORD_ENTRY
};

constexpr std::uint64_t packShort(std::string_view word)
{
    std::uint64_t packed = 0;
    for (std::size_t index = 0; index < word.size(); ++index)
        packed |= std::uint64_t(static_cast<unsigned char>(word[index])) << (8 * index);
    return packed;
}

// The next candidate multiplier of a search: splitmix64 of `state`, for well-mixed bits, made odd.
constexpr std::uint64_t nextOddMultiplier(std::uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t candidate = state;
    candidate = (candidate ^ (candidate >> 30)) * 0xBF58476D1CE4E5B9ull;
    candidate = (candidate ^ (candidate >> 27)) * 0x94D049BB133111EBull;
    return (candidate ^ (candidate >> 31)) | 1;
}

// Tries odd multipliers from a fixed sequence until one sends every short keyword to a slot of
// its own. With 8192 slots for about 300 words, one multiplier in some dozens does; the
// static_assert below stops the build should a new keyword ever make the search fail.
constexpr ShortKeywordTable buildShortTable()
{
    constexpr std::size_t kSlots = std::size_t{1} << ShortKeywordTable::kBits;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::array<int, kSlots> claimedBy{};
    for (int attempt = 1; attempt <= 4096; ++attempt) {
        const std::uint64_t candidate = nextOddMultiplier(state);

        // The candidate is tried on the slots' claims alone; the table is filled only for the one that works.
        bool collided = false;
        for (const Entry& entry : kEntries) {
            if (entry.name.size() > kShortWordLength)
                continue;
            const std::uint64_t packed = packShort(entry.name);
            const std::size_t slot = (packed * candidate) >> (64 - ShortKeywordTable::kBits);
            if (claimedBy[slot] == attempt) {
                collided = true;
                break;
            }
            claimedBy[slot] = attempt;
        }
        if (collided)
            continue;
        ShortKeywordTable table;
        table.multiplier = candidate;
        for (const Entry& entry : kEntries) {
            if (entry.name.size() > kShortWordLength)
                continue;
            const std::uint64_t packed = packShort(entry.name);
            const std::size_t slot = (packed * candidate) >> (64 - ShortKeywordTable::kBits);
            table.words[slot] = packed;
            table.keywords[slot] = entry.keyword;
        }
        return table;
    }
    return ShortKeywordTable{};
}

constexpr std::size_t longEntryCount()
{
    std::size_t count = 0;
    for (const Entry& entry : kEntries)
        count += entry.name.size() > kShortWordLength ? 1 : 0;
    return count;
}

constexpr auto kLongEntries = [] {
    std::array<Entry, longEntryCount()> entries{};
    std::size_t count = 0;
    for (const Entry& entry : kEntries) {
        if (entry.name.size() > kShortWordLength)
            entries[count++] = entry;
    }
    return entries;
}();

// The longer keywords, a few dozen, are those of destinations and tables, which the reader looks
// up as often as the short ones where it reads a list table. A perfect hash of a word's first and
// last eight letters and its length finds the one keyword it may be, and one comparison tells.
constexpr std::uint64_t longKey(std::uint64_t first, std::uint64_t last, std::size_t length)
{
    return (first ^ (last * 0x9E3779B97F4A7C15ull)) + length;
}

constexpr std::uint64_t longKey(std::string_view word)
{
    return longKey(packShort(word.substr(0, 8)), packShort(word.substr(word.size() - 8)), word.size());
}

// The same for a word read from a file, its eight-letter ends loaded whole where the processor
// keeps the first byte lowest.
std::uint64_t longKeyOf(std::string_view word)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::memcpy(&first, word.data(), sizeof first);
        std::memcpy(&last, word.data() + word.size() - sizeof last, sizeof last);
        return longKey(first, last, word.size());
    }
    return longKey(word);
}

struct LongKeywordTable {
    static constexpr int kBits = 10;
    std::uint64_t multiplier = 0;
    std::array<std::uint8_t, std::size_t{1} << kBits> entries{}; ///< 1 + the index in kLongEntries, 0 for none
};
static_assert(kLongEntries.size() < 255);

constexpr LongKeywordTable buildLongTable()
{
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    for (int attempt = 1; attempt <= 4096; ++attempt) {
        const std::uint64_t candidate = nextOddMultiplier(state);
        LongKeywordTable table;
        table.multiplier = candidate;
        bool collided = false;
        for (std::size_t index = 0; index < kLongEntries.size() && !collided; ++index) {
            const std::size_t slot = (longKey(kLongEntries[index].name) * candidate) >> (64 - LongKeywordTable::kBits);
            collided = table.entries[slot] != 0;
            table.entries[slot] = static_cast<std::uint8_t>(index + 1);
        }
        if (!collided)
            return table;
    }
    return LongKeywordTable{};
}

constexpr LongKeywordTable kLongKeywords = buildLongTable();
static_assert(kLongKeywords.multiplier != 0, "no perfect hash found for the long keywords");

constexpr bool allKeywordsFit()
{
    for (const Entry& entry : kEntries) {
        if (entry.name.empty() || entry.name.size() > 32)
            return false;
    }
    return true;
}
static_assert(allKeywordsFit());

} // namespace

constinit const ShortKeywordTable kShortKeywords = buildShortTable();
static_assert(buildShortTable().multiplier != 0, "no perfect hash found for the short keywords");

Keyword findKeyword(std::string_view word)
{
    if (word.empty())
        return Keyword::Unknown;
    if (word.size() <= kShortWordLength)
        return findShortKeyword(packShort(word));
    if (word.size() > 32)
        return Keyword::Unknown;
    const std::size_t slot = (longKeyOf(word) * kLongKeywords.multiplier) >> (64 - LongKeywordTable::kBits);
    const std::uint8_t entry = kLongKeywords.entries[slot];
    return entry != 0 && kLongEntries[entry - 1].name == word ? kLongEntries[entry - 1].keyword : Keyword::Unknown;
}

std::vector<std::string_view> keywordNames()
{
    std::vector<std::string_view> names;
    for (const Entry& entry : kEntries)
        names.push_back(entry.name);
    return names;
}

} // namespace rtf
