#pragma once

// The reader's map from a group's character state to the index of its interned format: an open
// addressing table, since a densely formatted file looks a state up at every change of format.

#include "ReaderState.h"

#include <cstdint>
#include <vector>

namespace rtf {

class CharFormatCache {
public:
    /// The index stored for `state`, or null.
    const std::uint32_t* find(const CharState& state) const
    {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t slot = hashOf(state) & (m_slots.size() - 1);; slot = (slot + 1) & (m_slots.size() - 1)) {
            const Slot& entry = m_slots[slot];
            if (!entry.used)
                return nullptr;
            if (entry.state == state)
                return &entry.index;
        }
    }

    /// Stores `index` for `state`, which must not be stored yet.
    void insert(const CharState& state, std::uint32_t index)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        std::size_t slot = hashOf(state) & (m_slots.size() - 1);
        while (m_slots[slot].used)
            slot = (slot + 1) & (m_slots.size() - 1);
        m_slots[slot] = Slot{state, index, true};
        ++m_count;
    }

    /// Forgets every entry and the memory they took.
    void clear()
    {
        if (m_count == 0)
            return;
        m_slots = {};
        m_count = 0;
    }

private:
    struct Slot {
        CharState state;
        std::uint32_t index = 0;
        bool used = false;
    };

    // Two independent products rather than a chain of five: the lookup sits on the path from
    // each format change to the text after it.
    static std::size_t hashOf(const CharState& state)
    {
        const std::uint64_t numbers = static_cast<std::uint32_t>(state.font)
            | (std::uint64_t(static_cast<std::uint32_t>(state.color)) << 32);
        const std::uint64_t rest = (static_cast<std::uint32_t>(state.halfPoints)
                                    ^ (std::uint64_t(static_cast<std::uint32_t>(state.link)) << 32))
            ^ (std::uint64_t((state.bold ? 1u : 0u) | (state.italic ? 2u : 0u) | (state.underline ? 4u : 0u)
                             | (state.strikeOut ? 8u : 0u) | (static_cast<unsigned>(state.vertical) << 4))
               << 16);
        const std::uint64_t hash = numbers * 0x9E3779B97F4A7C15ull ^ rest * 0xBF58476D1CE4E5B9ull;
        // The high half: every input bit reaches it, while a product's low bits see only low bits.
        return static_cast<std::size_t>(hash >> 32);
    }

    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_count = 0;
        for (const Slot& entry : old) {
            if (entry.used)
                insert(entry.state, entry.index);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

} // namespace rtf
