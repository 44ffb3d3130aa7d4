#pragma once

// The reader's map from a group's character state to the index of its interned format. A densely
// formatted file looks a state up at every change of format, so the usual states (font and
// colour numbers below 32768, fewer than 65535 links) are packed into one 64-bit key and found
// in a small open addressing table of keys; any other state goes to a hash map of whole states.
// Forgetting every entry costs nothing: entries carry the generation they were stored in, and
// the font and colour words that make the reader forget come as often as any other word.

#include "ReaderState.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rtf {

class CharFormatCache {
public:
    /// The index stored for `state`, or null.
    const std::uint32_t* find(const CharState& state) const
    {
        const std::uint64_t key = packed(state);
        if (key != 0)
            return m_packed.find(key, m_generation);
        const auto found = m_whole.find(state);
        return found != m_whole.end() && found->second.generation == m_generation ? &found->second.index : nullptr;
    }

    /// The index stored for the state whose packed key is `key` (not 0), or null.
    const std::uint32_t* findPacked(std::uint64_t key) const { return m_packed.find(key, m_generation); }

    /// Stores `index` for `state`, which must not be stored since the last clear().
    void insert(const CharState& state, std::uint32_t index)
    {
        const std::uint64_t key = packed(state);
        if (key != 0)
            m_packed.insert(key, Entry{index, m_generation});
        else
            m_whole.insert_or_assign(state, Entry{index, m_generation});
    }

    /// Forgets every entry, in constant time.
    void clear()
    {
        if (++m_generation == 0) {
            // After four billion clears, stale entries could pass for new ones.
            m_packed.clear();
            m_whole.clear();
        }
    }

    /// Where a member of the state lies in a packed key: the member plus `bias`, in `width`
    /// bits from bit `shift`.
    struct KeyField {
        unsigned shift = 0;
        unsigned width = 0;
        unsigned bias = 0;
        constexpr std::uint64_t mask() const { return ((std::uint64_t{1} << width) - 1) << shift; }
    };
    static constexpr KeyField kFont{0, 15, 1};
    static constexpr KeyField kColor{15, 15, 0};
    static constexpr KeyField kLink{30, 16, 1};
    static constexpr KeyField kHalfPoints{46, 12, 0};
    static constexpr KeyField kBold{58, 1, 0};
    static constexpr KeyField kItalic{59, 1, 0};
    static constexpr KeyField kUnderline{60, 1, 0};
    static constexpr KeyField kStrikeOut{61, 1, 0};
    static constexpr KeyField kVertical{62, 2, 0};
    /// The rarer members have no bits: a state with any of them set is never packed.
    static constexpr KeyField kUnpacked{0, 0, 0};

    /// The state in 64 bits, never 0; or 0 when a number does not fit. Half points are never 0
    /// (the size words keep them from 1 up), so a packed key is never 0.
    static std::uint64_t packed(const CharState& state)
    {
        // Unsigned before the bias: the largest font number plus one would overflow an int.
        const auto font = static_cast<std::uint32_t>(state.font) + 1u;
        const auto color = static_cast<std::uint32_t>(state.color);
        const auto link = static_cast<std::uint32_t>(state.link) + 1u;
        const auto halfPoints = static_cast<std::uint32_t>(state.halfPoints);
        const auto rare = static_cast<std::uint32_t>(state.highlight | state.shading | state.hidden | state.capitals
                                                     | state.letterSpacing | state.underlineColor);
        const bool fits = ((font | color) < (1u << 15)) & (link < (1u << 16)) & (halfPoints - 1 < (1u << 12) - 1)
            & (static_cast<std::uint32_t>(state.underline) < 2u) & (static_cast<std::uint32_t>(state.vertical) < 4u)
            & (rare == 0);
        const std::uint64_t key = (std::uint64_t(font) << kFont.shift) | (std::uint64_t(color) << kColor.shift)
            | (std::uint64_t(link) << kLink.shift) | (std::uint64_t(halfPoints) << kHalfPoints.shift)
            | (std::uint64_t(state.bold != 0) << kBold.shift) | (std::uint64_t(state.italic != 0) << kItalic.shift)
            | (std::uint64_t(state.underline != 0) << kUnderline.shift)
            | (std::uint64_t(state.strikeOut != 0) << kStrikeOut.shift)
            | (std::uint64_t(state.vertical) << kVertical.shift);
        return fits ? key : 0;
    }

private:
    struct Entry {
        std::uint32_t index = 0;
        std::uint32_t generation = 0; ///< the cache's generation when stored; older ones are forgotten
    };

    // The packed keys apart from their indexes, 0 marking a free slot, so that the probes of a
    // lookup read one small array: the slots of a densely formatted file's states stay in the
    // processor's nearest cache.
    // A forgotten key keeps its slot, so a table holds every state seen since it was last
    // emptied, as it would without forgetting.
    class PackedTable {
    public:
        const std::uint32_t* find(std::uint64_t key, std::uint32_t generation) const
        {
            const std::size_t mask = m_keys.size() - 1;
            for (std::size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
                const std::uint64_t stored = m_keys[slot];
                if (stored == key)
                    return m_entries[slot].generation == generation ? &m_entries[slot].index : nullptr;
                if (stored == 0)
                    return nullptr;
            }
        }

        void insert(std::uint64_t key, Entry entry)
        {
            if ((m_count + 1) * 2 > m_keys.size())
                grow();
            const std::size_t mask = m_keys.size() - 1;
            std::size_t slot = slotOf(key);
            while (m_keys[slot] != 0 && m_keys[slot] != key)
                slot = (slot + 1) & mask;
            if (m_keys[slot] == 0)
                ++m_count;
            m_keys[slot] = key;
            m_entries[slot] = entry;
        }

        void clear()
        {
            if (m_count == 0)
                return;
            std::fill(m_keys.begin(), m_keys.end(), 0);
            m_count = 0;
        }

    private:
        // The top bits of a product, which every bit of the key reaches; the key's upper half is
        // folded onto the lower first, so that the fields packed high spread as well as the low.
        std::size_t slotOf(std::uint64_t key) const
        {
            return static_cast<std::size_t>(((key ^ (key >> 32)) * 0x9E3779B97F4A7C15ull) >> m_shift);
        }

        void grow()
        {
            const std::vector<std::uint64_t> keys = std::move(m_keys);
            const std::vector<Entry> entries = std::move(m_entries);
            m_keys.assign(keys.size() * 2, 0);
            m_entries.assign(keys.size() * 2, Entry{});
            --m_shift;
            m_count = 0;
            for (std::size_t slot = 0; slot < keys.size(); ++slot) {
                if (keys[slot] != 0)
                    insert(keys[slot], entries[slot]);
            }
        }

        std::vector<std::uint64_t> m_keys = std::vector<std::uint64_t>(64, 0);
        std::vector<Entry> m_entries = std::vector<Entry>(64, Entry{});
        int m_shift = 64 - 6; ///< 64 less the bits of a slot number
        std::size_t m_count = 0;
    };

    struct HashWhole {
        std::size_t operator()(const CharState& state) const
        {
            const std::uint64_t numbers = static_cast<std::uint32_t>(state.font)
                | (std::uint64_t(static_cast<std::uint32_t>(state.color)) << 32);
            const std::uint64_t rest = (static_cast<std::uint32_t>(state.halfPoints)
                                        ^ (std::uint64_t(static_cast<std::uint32_t>(state.link)) << 32))
                ^ (std::uint64_t((state.bold != 0 ? 1u : 0u) | (state.italic != 0 ? 2u : 0u)
                                 | (state.underline != 0 ? 4u : 0u) | (state.strikeOut != 0 ? 8u : 0u)
                                 | (static_cast<unsigned>(state.vertical) << 4))
                   << 16);
            const std::uint64_t rare = static_cast<std::uint32_t>(state.highlight ^ (state.underlineColor << 8))
                ^ (std::uint64_t(static_cast<std::uint32_t>(state.shading)) << 16)
                ^ (std::uint64_t(static_cast<std::uint32_t>(state.letterSpacing)) << 32)
                ^ (std::uint64_t(static_cast<std::uint32_t>(state.underline | (state.hidden << 6) | (state.capitals << 7))) << 56);
            const std::uint64_t hash = numbers * 0x9E3779B97F4A7C15ull ^ rest * 0xBF58476D1CE4E5B9ull
                ^ rare * 0x94D049BB133111EBull;
            return static_cast<std::size_t>(hash >> 32);
        }
    };

    PackedTable m_packed;
    std::unordered_map<CharState, Entry, HashWhole> m_whole; ///< the states too large to pack, seldom any
    std::uint32_t m_generation = 0;
};

} // namespace rtf
