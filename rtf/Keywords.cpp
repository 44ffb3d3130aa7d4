#include "Keywords.h"

#include <array>
#include <cstdint>

namespace rtf {

namespace {

// Words are compared as three 64-bit numbers holding their letters, padded with zeros: no
// keyword is longer than 24 letters, and a comparison costs three integer compares.
constexpr std::size_t kPackedLength = 24;

struct PackedWord {
    std::uint64_t parts[3] = {0, 0, 0};
    friend constexpr bool operator==(const PackedWord&, const PackedWord&) = default;
};

constexpr PackedWord pack(std::string_view word)
{
    PackedWord packed;
    for (std::size_t index = 0; index < word.size() && index < kPackedLength; ++index)
        packed.parts[index / 8] |= std::uint64_t(static_cast<unsigned char>(word[index])) << (8 * (index % 8));
    return packed;
}

constexpr std::size_t hashOf(const PackedWord& word)
{
    const std::uint64_t mixed = (word.parts[0] ^ (word.parts[1] * 0x9E3779B97F4A7C15ull) ^ (word.parts[2] << 7))
        * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(mixed >> 40);
}

struct Entry {
    std::string_view name;
    Keyword keyword = Keyword::Unknown;
};

constexpr Entry kEntries[] = {
#define ZNS_RTF_KEYWORD_ENTRY(name, keyword) {#name, Keyword::keyword},
    ZNS_RTF_KEYWORDS(ZNS_RTF_KEYWORD_ENTRY)
#undef ZNS_RTF_KEYWORD_ENTRY
};

struct Slot {
    PackedWord word;
    Keyword keyword = Keyword::Unknown;
};

// Open addressing with room to spare keeps a lookup to one or two probes on the reader's hot path.
constexpr std::size_t kSlots = 1024;
static_assert(std::size(kEntries) * 4 < kSlots);

constexpr std::array<Slot, kSlots> buildTable()
{
    std::array<Slot, kSlots> table{};
    for (const Entry& entry : kEntries) {
        const PackedWord word = pack(entry.name);
        std::size_t slot = hashOf(word) % kSlots;
        while (table[slot].keyword != Keyword::Unknown)
            slot = (slot + 1) % kSlots;
        table[slot] = Slot{word, entry.keyword};
    }
    return table;
}

constexpr std::array<Slot, kSlots> kTable = buildTable();

constexpr bool allKeywordsFit()
{
    for (const Entry& entry : kEntries) {
        if (entry.name.size() > kPackedLength)
            return false;
    }
    return true;
}
static_assert(allKeywordsFit());

} // namespace

Keyword findKeyword(std::string_view word)
{
    if (word.empty() || word.size() > kPackedLength)
        return Keyword::Unknown;
    // Byte by byte: a memcpy into a buffer read back as integers stalls on store forwarding.
    const PackedWord packed = pack(word);
    for (std::size_t slot = hashOf(packed) % kSlots;; slot = (slot + 1) % kSlots) {
        const Slot& entry = kTable[slot];
        if (entry.keyword == Keyword::Unknown || entry.word == packed)
            return entry.keyword;
    }
}

} // namespace rtf
