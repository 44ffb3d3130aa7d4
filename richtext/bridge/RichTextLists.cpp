#include "bridge/RichTextLists.h"

#include "bridge/RichTextBridge.h"
#include "bridge/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextListFormat>
#include <QTextTable>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace RichTextBridge {

namespace {

QTextListFormat::Style bulletStyle(char16_t bullet)
{
    switch (bullet) {
    case u'\u25E6':
    case u'\u25CB':
    case u'o':
        return QTextListFormat::ListCircle;
    case u'\u25AA':
    case u'\u25A0':
    case u'\u25A1':
    case u'\u25FB':
    case u'\u25FC':
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

QTextListFormat::Style qtStyle(const rtf::ListLevel& level)
{
    switch (level.style) {
    case rtf::NumberStyle::Bullet: return bulletStyle(level.text.empty() ? u'\u2022' : level.text.front());
    case rtf::NumberStyle::Decimal: return QTextListFormat::ListDecimal;
    case rtf::NumberStyle::LowerLetter: return QTextListFormat::ListLowerAlpha;
    case rtf::NumberStyle::UpperLetter: return QTextListFormat::ListUpperAlpha;
    case rtf::NumberStyle::LowerRoman: return QTextListFormat::ListLowerRoman;
    case rtf::NumberStyle::UpperRoman: return QTextListFormat::ListUpperRoman;
    case rtf::NumberStyle::None: return QTextListFormat::ListStyleUndefined;
    }
    return QTextListFormat::ListDisc;
}

QString fromUtf16(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string toUtf16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QVariantList encode(const rtf::List& list)
{
    QVariantList levels;
    for (const rtf::ListLevel& level : list.levels)
        levels.append(QVariant(QVariantList{static_cast<int>(level.style), level.start, level.textIndent,
                                            level.labelIndent, fromUtf16(level.text)}));
    return levels;
}

std::optional<rtf::List> decode(const QVariant& value)
{
    const QVariantList levels = value.toList();
    if (levels.size() != static_cast<qsizetype>(rtf::kListLevels))
        return std::nullopt;
    rtf::List list;
    for (std::size_t index = 0; index < rtf::kListLevels; ++index) {
        const QVariantList fields = levels[static_cast<qsizetype>(index)].toList();
        if (fields.size() != 5)
            return std::nullopt;
        rtf::ListLevel& level = list.levels[index];
        const int style = fields[0].toInt();
        if (style < 0 || style > static_cast<int>(rtf::NumberStyle::None))
            return std::nullopt;
        level.style = static_cast<rtf::NumberStyle>(style);
        level.start = std::clamp(fields[1].toInt(), 0, rtf::kMaxListStart);
        level.textIndent = fields[2].toInt();
        level.labelIndent = fields[3].toInt();
        level.text = toUtf16(fields[4].toString()).substr(0, rtf::kMaxLabelText);
    }
    return list;
}

// A level as Qt's format shows it, for a list the model never saw (made in the editor).
rtf::ListLevel levelFromQt(const QTextListFormat& format, std::size_t levelIndex, int textIndent)
{
    rtf::ListLevel level;
    level.textIndent = textIndent;
    level.labelIndent = -360;
    const auto numbered = [&](rtf::NumberStyle style) {
        level.style = style;
        level.text = toUtf16(format.numberPrefix());
        level.text.push_back(static_cast<char16_t>(levelIndex));
        // Qt shows "." after the number until the format says otherwise.
        level.text += format.hasProperty(QTextFormat::ListNumberSuffix) ? toUtf16(format.numberSuffix()) : u".";
    };
    switch (format.style()) {
    case QTextListFormat::ListCircle: level.style = rtf::NumberStyle::Bullet; level.text = u"\u25E6"; break;
    case QTextListFormat::ListSquare: level.style = rtf::NumberStyle::Bullet; level.text = u"\u25AA"; break;
    case QTextListFormat::ListDecimal: numbered(rtf::NumberStyle::Decimal); break;
    case QTextListFormat::ListLowerAlpha: numbered(rtf::NumberStyle::LowerLetter); break;
    case QTextListFormat::ListUpperAlpha: numbered(rtf::NumberStyle::UpperLetter); break;
    case QTextListFormat::ListLowerRoman: numbered(rtf::NumberStyle::LowerRoman); break;
    case QTextListFormat::ListUpperRoman: numbered(rtf::NumberStyle::UpperRoman); break;
    case QTextListFormat::ListStyleUndefined: level.style = rtf::NumberStyle::None; level.text.clear(); break;
    default: level.style = rtf::NumberStyle::Bullet; level.text = u"\u2022"; break;
    }
    return level;
}

// The labels of one drawing or one question, with what is known of each Qt list met.
class LabelMaker {
public:
    QString label(const QTextBlock& block)
    {
        const QTextList* list = block.textList();
        if (list == nullptr || !block.blockFormat().hasProperty(QTextFormat::ListStyle))
            return {};
        const Info& own = info(list);
        if (!own.definition)
            return list->itemText(block);
        std::array<int, rtf::kListLevels> numbers{};
        numbers[own.level] = number(*own.definition, own.level, list, block);
        // Each Qt list holds the paragraphs of one level between two paragraphs of the levels
        // above (a paragraph starts the levels below its own afresh), so the numbers above are
        // those of the last paragraphs of the levels above before the list's first paragraph.
        int wanted = static_cast<int>(own.level) - 1;
        QTextBlock at = list->item(0).previous();
        for (int steps = 0; wanted >= 0 && at.isValid() && steps < kLongestWalk; ++steps) {
            const QTextList* other = at.textList();
            if (other == nullptr) {
                at = at.previous();
                continue;
            }
            const Info& before = info(other);
            if (before.definition && before.id == own.id) {
                if (static_cast<int>(before.level) <= wanted) {
                    numbers[before.level] = number(*own.definition, before.level, other, at);
                    wanted = static_cast<int>(before.level) - 1;
                }
            }
            // The paragraphs of another list come in one stretch as far as the levels above go.
            at = other->item(0).previous();
        }
        return fromUtf16(rtf::composeLabel(*own.definition, own.level, numbers));
    }

private:
    // Past this many paragraphs of other text before a list, the levels above count from their start.
    static constexpr int kLongestWalk = 20000;

    struct Info {
        std::optional<rtf::List> definition;
        int id = -1;
        std::size_t level = 0;
    };

    const Info& info(const QTextList* list)
    {
        const auto known = m_lists.find(list);
        if (known != m_lists.end())
            return known->second;
        Info made;
        const QTextListFormat format = list->format();
        if (format.hasProperty(kListIdProperty)) {
            made.definition = decode(format.property(kListDefinitionProperty));
            made.id = format.intProperty(kListIdProperty);
            made.level = static_cast<std::size_t>(std::clamp(format.intProperty(kListLevelProperty), 0, int(rtf::kListLevels) - 1));
        }
        return m_lists.emplace(list, std::move(made)).first->second;
    }

    // The number `block` has in `list`, whose paragraphs are at `level`: Qt's item number, found
    // by halving (Qt's own search looks at every item before it).
    static int number(const rtf::List& definition, std::size_t level, const QTextList* list, const QTextBlock& block)
    {
        int low = 0;
        int high = list->count();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (list->item(middle).position() < block.position())
                low = middle + 1;
            else
                high = middle;
        }
        return static_cast<int>(std::min<long long>(static_cast<long long>(definition.levels[level].start) + low, 1'000'000));
    }

    std::unordered_map<const QTextList*, Info> m_lists;
};

// The outermost table `block` is in, or null.
QTextTable* outermostTable(const QTextBlock& block)
{
    QTextTable* outermost = nullptr;
    for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame != nullptr; frame = frame->parentFrame()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            outermost = table;
    }
    return outermost;
}

bool laidOut(const QTextBlock& block)
{
    return !block.isVisible() || (block.layout() != nullptr && block.layout()->lineCount() > 0);
}

// The first paragraph that may reach into `area`. Qt's hit test finds it where the document is
// laid out. Where it is not yet (the rest of a large document, laid out between events), a
// corner that is in no paragraph is answered with one far below, the document's last: the
// paragraphs laid out are searched instead (starting a little early costs only a look more).
QTextBlock firstInArea(const QTextDocument& document, const QRectF& area)
{
    QAbstractTextDocumentLayout* const layout = document.documentLayout();
    const QTextBlock hit = document.findBlock(std::max(0, layout->hitTest(area.topLeft(), Qt::FuzzyHit)));
    if (laidOut(hit))
        return hit;
    int from = 0;
    int to = hit.blockNumber();
    while (from < to) {
        const int middle = from + (to - from) / 2;
        const QTextBlock block = document.findBlockByNumber(middle);
        if (!laidOut(block) || layout->blockBoundingRect(block).bottom() >= area.top())
            to = middle;
        else
            from = middle + 1;
    }
    return document.findBlockByNumber(from);
}

} // namespace

QString listLabel(const QTextBlock& block)
{
    return LabelMaker().label(block);
}

void drawListLabels(QPainter& painter, const QTextDocument& document, const QRectF& area, const QColor& textColour)
{
    QAbstractTextDocumentLayout* const layout = document.documentLayout();
    QTextBlock block = firstInArea(document, area);
    // The cells of a table row beside the one at the area's top may begin above it: start at the row.
    if (QTextTable* table = outermostTable(block)) {
        const QTextTableCell cell = table->cellAt(block.position());
        if (cell.isValid())
            block = document.findBlock(table->cellAt(cell.row(), 0).firstPosition());
    }
    LabelMaker maker;
    painter.save();
    // Past the area, the cells of a row (a row of many, or rows beside a cell merged down
    // through them) are looked at up to this many paragraphs.
    constexpr int kBlocksPastTheArea = 1000;
    int pastTheArea = 0;
    for (; block.isValid(); block = block.next()) {
        // Qt has laid out the area before the labels are drawn. A paragraph it has not laid out
        // is below the area (Qt lays out front to back), or is the empty one before a table,
        // which Qt neither lays out nor draws. Asking where it lies would have Qt lay the
        // document out down to it, in one go.
        if (!laidOut(block)) {
            if (block.length() > 1)
                break;
            continue;
        }
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() > area.bottom()) {
            // Below the area: so is everything after it, unless the block is in a table row
            // whose cells further on begin higher.
            QTextTable* table = outermostTable(block);
            if (table == nullptr || ++pastTheArea > kBlocksPastTheArea)
                break;
            const QTextTableCell cell = table->cellAt(block.position());
            if (cell.isValid() && cell.column() == 0 && cell.firstPosition() == block.position())
                break;
            continue;
        }
        if (box.bottom() < area.top() || !block.isVisible())
            continue;
        const QTextLayout* const text = block.layout();
        if (text == nullptr || text->lineCount() == 0)
            continue;
        const QString label = maker.label(block);
        if (label.isEmpty())
            continue;
        const QTextCharFormat format = block.charFormat();
        QFont font = format.font();
        if (layout->paintDevice() != nullptr)
            font = QFont(font, layout->paintDevice());
        const QFontMetricsF metrics(font);
        const QTextLine line = text->lineAt(0);
        const QRectF lineArea = line.naturalTextRect().translated(box.topLeft());
        const qreal width = metrics.horizontalAdvance(label);
        const qreal gap = metrics.horizontalAdvance(QLatin1Char(' '));
        // The label starts at the first line's indent, as the producer placed it; where it has
        // no room there, it ends a space before the text.
        const qreal firstLine = block.blockFormat().intProperty(kListFirstLineProperty) * kPixelsPerTwip;
        qreal x = lineArea.left() + firstLine;
        if (firstLine >= 0 || x + width + gap > lineArea.left() + 0.5)
            x = lineArea.left() - gap - width;
        painter.setFont(font);
        painter.setPen(format.foreground().style() != Qt::NoBrush ? format.foreground().color() : textColour);
        painter.drawText(QPointF(x, lineArea.top() + line.ascent()), label);
    }
    painter.restore();
}

QTextListFormat qtListFormat(const rtf::List& list, std::size_t listIndex, std::size_t level)
{
    const rtf::ListLevel& shown = list.levels[std::min(level, rtf::kListLevels - 1)];
    QTextListFormat format;
    format.setStyle(qtStyle(shown));
    // The paragraph's own left indent places the text; the label hangs in front of it.
    format.setIndent(0);
    if (shown.style != rtf::NumberStyle::Bullet && shown.style != rtf::NumberStyle::None) {
        format.setNumberPrefix(fromUtf16(rtf::labelPrefix(shown, level)));
        format.setNumberSuffix(fromUtf16(rtf::labelSuffix(shown, level)));
    }
    format.setProperty(kListDefinitionProperty, encode(list));
    format.setProperty(kListIdProperty, static_cast<int>(listIndex));
    format.setProperty(kListLevelProperty, static_cast<int>(level));
    return format;
}

void applyLists(QTextDocument& target, int firstBlock, const rtf::Document& document, bool lastToo)
{
    if (document.lists.empty() || document.paragraphs.empty())
        return;
    std::map<std::pair<std::uint32_t, std::size_t>, QTextList*> open;
    QTextBlock block = target.findBlockByNumber(firstBlock);
    const std::size_t count = document.paragraphs.size() - (lastToo ? 0 : 1);
    for (std::size_t paragraph = 0; paragraph < count && block.isValid(); ++paragraph) {
        const std::uint32_t formatIndex = document.paragraphs[paragraph];
        const rtf::ParagraphFormat& format =
            formatIndex < document.paragraphFormats.size() ? document.paragraphFormats[formatIndex] : rtf::ParagraphFormat();
        if (format.list != 0 && format.list <= document.lists.size() && format.listLevel < rtf::kListLevels) {
            const std::size_t level = format.listLevel;
            // A paragraph starts the levels below its own afresh.
            for (auto entry = open.lower_bound({format.list, level + 1}); entry != open.end() && entry->first.first == format.list;)
                entry = open.erase(entry);
            QTextCursor cursor(block);
            QTextBlockFormat blockFormat = block.blockFormat();
            blockFormat.setTextIndent(0);
            blockFormat.setProperty(kListFirstLineProperty, format.firstLineIndent);
            // The label is drawn by drawListLabels; a new paragraph made by Enter takes this too.
            blockFormat.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
            cursor.setBlockFormat(blockFormat);
            QTextList*& list = open[{format.list, level}];
            if (list == nullptr)
                list = cursor.createList(qtListFormat(document.lists[format.list - 1], format.list - 1, level));
            else
                list->add(block);
        }
        block = block.next();
        while (block.isValid() && block.charFormat().hasProperty(kSoftBreakProperty))
            block = block.next();
    }
}

void ListCollector::apply(const QTextBlockFormat& format, rtf::ParagraphFormat& paragraph)
{
    const auto* list = qobject_cast<const QTextList*>(m_source.object(format.objectIndex()));
    if (list == nullptr)
        return;
    const QTextListFormat listFormat = list->format();
    const std::optional<rtf::List> stored = decode(listFormat.property(kListDefinitionProperty));
    const bool ours = stored.has_value() && listFormat.hasProperty(kListIdProperty);
    std::size_t level = 0;
    if (ours)
        level = static_cast<std::size_t>(std::clamp(listFormat.intProperty(kListLevelProperty), 0, int(rtf::kListLevels) - 1));
    else
        level = static_cast<std::size_t>(std::clamp(listFormat.indent() - 1, 0, int(rtf::kListLevels) - 1));
    if (!ours) {
        // A list made in the editor: Qt indents it by its level.
        paragraph.leftIndent += static_cast<int>(std::lround(listFormat.indent() * m_source.indentWidth() / kPixelsPerTwip));
    }
    const long long key = ours ? listFormat.intProperty(kListIdProperty) : -1 - static_cast<long long>(list->objectIndex());
    std::uint32_t& model = m_lists[key];
    if (model == 0 && m_result.lists.size() < rtf::kMaxLists) {
        rtf::List made = ours ? *stored : rtf::standardList(rtf::NumberStyle::Decimal);
        m_result.lists.push_back(made);
        model = static_cast<std::uint32_t>(m_result.lists.size());
    }
    if (model == 0)
        return;
    rtf::ListLevel& modelLevel = m_result.lists[model - 1].levels[level];
    // What Qt shows wins over what was stored, should the two part.
    if (!ours || qtStyle(modelLevel) != listFormat.style())
        modelLevel = levelFromQt(listFormat, level, paragraph.leftIndent);
    paragraph.list = model;
    paragraph.listLevel = static_cast<std::uint8_t>(level);
    if (format.hasProperty(kListFirstLineProperty))
        paragraph.firstLineIndent = format.intProperty(kListFirstLineProperty);
}

} // namespace RichTextBridge
