#include "Keywords.h"

#include <array>
#include <cstdint>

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

// Tries odd multipliers from a fixed sequence until one sends every short keyword to a slot of
// its own. With 8192 slots for about 260 words, one multiplier in some dozens does; the
// static_assert below stops the build should a new keyword ever make the search fail.
constexpr ShortKeywordTable buildShortTable()
{
    constexpr std::size_t kSlots = std::size_t{1} << ShortKeywordTable::kBits;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::array<int, kSlots> claimedBy{};
    for (int attempt = 1; attempt <= 4096; ++attempt) {
        // splitmix64, for well-mixed candidates.
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t candidate = state;
        candidate = (candidate ^ (candidate >> 30)) * 0xBF58476D1CE4E5B9ull;
        candidate = (candidate ^ (candidate >> 27)) * 0x94D049BB133111EBull;
        candidate = (candidate ^ (candidate >> 31)) | 1;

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

// Keywords longer than kShortWordLength are few and rare in files (mostly destinations that are
// skipped whole), so a scan of their short list serves them.
constexpr auto kLongEntries = [] {
    std::array<Entry, longEntryCount()> entries{};
    std::size_t count = 0;
    for (const Entry& entry : kEntries) {
        if (entry.name.size() > kShortWordLength)
            entries[count++] = entry;
    }
    return entries;
}();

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
    for (const Entry& entry : kLongEntries) {
        if (entry.name == word)
            return entry.keyword;
    }
    return Keyword::Unknown;
}

std::vector<std::string_view> keywordNames()
{
    std::vector<std::string_view> names;
    for (const Entry& entry : kEntries)
        names.push_back(entry.name);
    return names;
}

} // namespace rtf
