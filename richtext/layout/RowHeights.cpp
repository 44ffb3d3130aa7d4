/*
 * Changes, sums and the search by height walk one tree of partial sums, stepping by powers of two.
 */
#include "layout/RowHeights.h"

#include <algorithm>

void RowHeights::add(int row, std::int64_t delta)
{
    if (delta == 0)
        return;
    for (std::size_t i = std::size_t(row) + 1; i < m_sums.size(); i += lowestBit(i))
        m_sums[i] += delta;
}

std::int64_t RowHeights::before(int row) const
{
    std::int64_t sum = 0;
    for (std::size_t i = std::size_t(row); i > 0; i -= lowestBit(i))
        sum += m_sums[i];
    return sum;
}

int RowHeights::rowAt(std::int64_t offset) const
{
    const std::size_t rows = count();
    if (rows == 0 || offset < 0)
        return 0;
    // Down the tree from its widest span: each span that ends at or above the offset is passed.
    std::size_t at = 0;
    std::size_t mask = 1;
    while (mask * 2 <= rows)
        mask *= 2;
    for (; mask > 0; mask /= 2) {
        const std::size_t next = at + mask;
        // Rows of 10, 20 and 30 with offset 30: the span of two ends at 30 and is passed, giving
        // row 2.
        if (next <= rows && m_sums[next] <= offset) {
            at = next;
            offset -= m_sums[next];
        }
    }
    // Past the bottom, at equals rows, so the last row is returned.
    return int(std::min(at, rows - 1));
}
