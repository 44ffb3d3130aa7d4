#pragma once

// The heights of a column of rows, summed so that the top of any row, and the row at any
// height, are found in log time while single heights change: a Fenwick tree. A document of a
// million paragraphs asks for the top of the one shown at every paint, and changes the height
// of one at every key.

#include <cstddef>
#include <cstdint>
#include <vector>

class RowHeights {
public:
    /// Starts again with `count` rows, row i being heightOf(i) high.
    template <typename HeightOf>
    void build(std::size_t count, HeightOf heightOf)
    {
        m_sums.assign(count + 1, 0);
        for (std::size_t i = 1; i <= count; ++i) {
            m_sums[i] += heightOf(i - 1);
            const std::size_t parent = i + lowestBit(i);
            if (parent <= count)
                m_sums[parent] += m_sums[i];
        }
    }

    /// The number of rows.
    std::size_t count() const { return m_sums.empty() ? 0 : m_sums.size() - 1; }
    /// Makes `row` `delta` higher (lower when negative).
    void add(int row, std::int64_t delta);
    /// The heights of the rows above `row` added up: its top. `row` may be count(), the bottom.
    std::int64_t before(int row) const;
    /// The last row whose top is at or above `offset` from the top; 0 above the first or with no rows.
    int rowAt(std::int64_t offset) const;

private:
    static std::size_t lowestBit(std::size_t i) { return i & (~i + 1); }

    std::vector<std::int64_t> m_sums; ///< 1-based: m_sums[i] holds the rows (i - lowestBit(i), i]
};
