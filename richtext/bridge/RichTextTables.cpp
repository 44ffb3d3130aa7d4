/*
 * Packs the properties of a model cell or row into a flat run of 32-bit numbers that a Qt format
 * can carry as bytes, unpacks them again, and works out how deep nested tables may be shown. An
 * encoder and its decoder must agree on the order and count of the numbers, since the length of
 * the bytes is the only check made on them. The depth comes from trying limits against the cost
 * function.
 */
#include "bridge/RichTextTables.h"

#include <QTextBlock>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace RichTextBridge::tables {

namespace {

constexpr std::size_t kRowNumbers = 9;

std::vector<std::int32_t> decode(const QVariant& value, std::size_t count)
{
    const QByteArray bytes = value.toByteArray();
    // An empty result means failure, which is unambiguous because both callers ask for a nonzero
    // count.
    if (std::size_t(bytes.size()) != count * sizeof(std::int32_t))
        return {};
    std::vector<std::int32_t> numbers(count);
    std::memcpy(numbers.data(), bytes.constData(), std::size_t(bytes.size()));
    return numbers;
}

void putColor(std::vector<std::int32_t>& out, const rtf::TableColor& color)
{
    out.insert(out.end(), {color.red, color.green, color.blue, color.automatic ? 1 : 0});
}

// Leaves `in` past the four numbers it read, so that successive calls walk through a cell.
rtf::TableColor takeColor(const std::int32_t*& in)
{
    rtf::TableColor color{std::uint8_t(in[0]), std::uint8_t(in[1]), std::uint8_t(in[2]), in[3] != 0};
    in += 4;
    return color;
}

} // namespace

bool isTableEdge(const QTextBlock& block)
{
    // Length 1 is the block separator alone: a block that has gained text is a paragraph, even if
    // it still has the property.
    return block.length() == 1 && block.blockFormat().hasProperty(kTableEdgeProperty);
}

QByteArray encode(const std::vector<std::int32_t>& numbers)
{
    return QByteArray(reinterpret_cast<const char*>(numbers.data()), qsizetype(numbers.size() * sizeof(std::int32_t)));
}

QByteArray encodeCell(const rtf::TableCell& cell)
{
    std::vector<std::int32_t> out{cell.right};
    for (const rtf::BorderLine& line : cell.borders) {
        out.insert(out.end(), {std::int32_t(line.style), line.width});
        putColor(out, line.color);
    }
    putColor(out, cell.background);
    out.insert(out.end(), cell.padding.begin(), cell.padding.end());
    out.insert(out.end(), {std::int32_t(cell.alignment), std::int32_t(cell.horizontal), std::int32_t(cell.vertical)});
    return encode(out);
}

bool decodeCell(const QVariant& value, rtf::TableCell& cell)
{
    const std::vector<std::int32_t> numbers = decode(value, kCellNumbers);
    if (numbers.empty())
        return false;
    const std::int32_t* in = numbers.data();
    cell.right = *in++;
    for (rtf::BorderLine& line : cell.borders) {
        // Numbers outside the enumeration are pulled to its nearest end, so the cast gives no
        // value beyond Dashed.
        line.style = rtf::BorderStyle(std::clamp(*in++, 0, int(rtf::BorderStyle::Dashed)));
        line.width = *in++;
        line.color = takeColor(in);
    }
    cell.background = takeColor(in);
    for (int& padding : cell.padding)
        padding = *in++;
    cell.alignment = rtf::CellAlignment(std::clamp(*in++, 0, 2));
    cell.horizontal = rtf::Merge(std::clamp(*in++, 0, 2));
    cell.vertical = rtf::Merge(std::clamp(*in++, 0, 2));
    return true;
}

QByteArray encodeRow(const rtf::TableRow& row)
{
    std::vector<std::int32_t> out{std::int32_t(row.alignment), row.left, row.gap, row.height, row.header ? 1 : 0};
    out.insert(out.end(), row.padding.begin(), row.padding.end());
    return encode(out);
}

bool decodeRow(const QVariant& value, rtf::TableRow& row)
{
    const std::vector<std::int32_t> numbers = decode(value, kRowNumbers);
    if (numbers.empty())
        return false;
    row.alignment = rtf::RowAlignment(std::clamp(numbers[0], 0, 2));
    row.left = numbers[1];
    row.gap = numbers[2];
    row.height = numbers[3];
    row.header = numbers[4] != 0;
    std::copy(numbers.begin() + 5, numbers.end(), row.padding.begin());
    return true;
}

// With 100 at depth 3, a limit of 3 counts it 100 << 2 = 400 and a limit of 2 counts it 200.
long long nestedLayoutCost(const DepthWeights& weights, int limit)
{
    long long cost = 0;
    for (int level = 0; level < int(weights.size()); ++level)
        cost += weights[std::size_t(level)] << std::max(0, std::min(level, limit) - 1);
    return cost;
}

int affordableTableDepth(const DepthWeights& weights, long long budget)
{
    // The cost never falls as the limit rises, so the first limit that fits is the deepest.
    // Weights of 100 at depths 1, 2 and 3 cost 700 at limit 3 and 500 at limit 2: a budget of 500
    // gives 2.
    for (int limit = Thresholds::kDeepestTable; limit > 0; --limit) {
        if (nestedLayoutCost(weights, limit) <= budget)
            return limit;
    }
    return 0;
}

} // namespace RichTextBridge::tables
