#pragma once

// The reader's map from a group's character state to the index of its interned format. A densely
// formatted file looks a state up at every change of format, so the usual states (font and
// colour numbers below 32768, fewer than 65535 links) are packed into one 64-bit key and found
// in a small open addressing table of keys; any other state goes to a second table keyed by the
// whole state.

#include "ReaderState.h"

#include <cstdint>
#include <vector>

namespace rtf {

class CharFormatCache {
public:
    /// The index stored for `state`, or null.
    const std::uint32_t* find(const CharState& state) const
    {
        const std::uint64_t key = packed(state);
        return key != 0 ? m_packed.find(key) : m_whole.find(state);
    }

    /// Stores `index` for `state`, which must not be stored yet.
    void insert(const CharState& state, std::uint32_t index)
    {
        const std::uint64_t key = packed(state);
        if (key != 0)
            m_packed.insert(key, index);
        else
            m_whole.insert(state, index);
    }

    /// Forgets every entry and the memory they took.
    void clear()
    {
        m_packed.clear();
        m_whole.clear();
    }

    /// The state in 64 bits, never 0; or 0 when a number does not fit. Fields, from the lowest
    /// bit: font + 1 (15), colour (15), link + 1 (16), half points (12), the four switches, the
    /// vertical alignment (2).
    static std::uint64_t packed(const CharState& state)
    {
        const auto font = static_cast<std::uint32_t>(state.font + 1);
        const auto color = static_cast<std::uint32_t>(state.color);
        const auto link = static_cast<std::uint32_t>(state.link + 1);
        const auto halfPoints = static_cast<std::uint32_t>(state.halfPoints);
        // Half points are never 0 (the size words keep them from 1 up), so a packed key is never 0.
        const bool fits = ((font | color) < (1u << 15)) & (link < (1u << 16)) & (halfPoints - 1 < (1u << 12) - 1);
        const std::uint64_t key = font | (std::uint64_t(color) << 15) | (std::uint64_t(link) << 30)
            | (std::uint64_t(halfPoints) << 46) | (std::uint64_t(state.bold != 0) << 58)
            | (std::uint64_t(state.italic != 0) << 59) | (std::uint64_t(state.underline != 0) << 60)
            | (std::uint64_t(state.strikeOut != 0) << 61) | (std::uint64_t(state.vertical) << 62);
        return fits ? key : 0;
    }

private:
    // Open addressing with linear probing, at most half full.
    template <typename Key, typename Hash>
    class Table {
    public:
        const std::uint32_t* find(const Key& key) const
        {
            if (m_slots.empty())
                return nullptr;
            const std::size_t mask = m_slots.size() - 1;
            for (std::size_t slot = Hash{}(key) & mask;; slot = (slot + 1) & mask) {
                const Slot& entry = m_slots[slot];
                if (!entry.used)
                    return nullptr;
                if (entry.key == key)
                    return &entry.index;
            }
        }

        void insert(const Key& key, std::uint32_t index)
        {
            if ((m_count + 1) * 2 > m_slots.size())
                grow();
            const std::size_t mask = m_slots.size() - 1;
            std::size_t slot = Hash{}(key) & mask;
            while (m_slots[slot].used)
                slot = (slot + 1) & mask;
            m_slots[slot] = Slot{key, index, true};
            ++m_count;
        }

        void clear()
        {
            if (m_count == 0)
                return;
            m_slots = {};
            m_count = 0;
        }

    private:
        struct Slot {
            Key key{};
            std::uint32_t index = 0;
            bool used = false;
        };

        void grow()
        {
            std::vector<Slot> old = std::move(m_slots);
            m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
            m_count = 0;
            for (const Slot& entry : old) {
                if (entry.used)
                    insert(entry.key, entry.index);
            }
        }

        std::vector<Slot> m_slots;
        std::size_t m_count = 0;
    };

    struct HashPacked {
        // The upper half of the key folded onto the lower first: a product's bits 32 and up,
        // which the slot is taken from, see only the key's bits below them.
        std::size_t operator()(std::uint64_t key) const
        {
            return static_cast<std::size_t>(((key ^ (key >> 32)) * 0x9E3779B97F4A7C15ull) >> 32);
        }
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
            const std::uint64_t hash = numbers * 0x9E3779B97F4A7C15ull ^ rest * 0xBF58476D1CE4E5B9ull;
            return static_cast<std::size_t>(hash >> 32);
        }
    };

    Table<std::uint64_t, HashPacked> m_packed;
    Table<CharState, HashWhole> m_whole;
};

} // namespace rtf
