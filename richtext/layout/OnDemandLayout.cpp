#include "layout/OnDemandLayout.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextEdit>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace {

// Qt's layout adds up its lengths in 1/64 of a pixel, a real number cut towards zero.
constexpr std::int32_t kUnit = 64;

std::int32_t fixed(qreal value)
{
    return std::int32_t(value * qreal(kUnit));
}

qreal real(std::int64_t value)
{
    return qreal(value) / qreal(kUnit);
}

// Qt's default resolution, to which lengths given in points of a paint device are scaled.
constexpr int kDefaultDpi = 96;

qreal deviceScale(const QPaintDevice* device)
{
    return device && device->logicalDpiY() != kDefaultDpi ? qreal(device->logicalDpiY()) / qreal(kDefaultDpi) : 1;
}

struct LineHeights {
    std::int32_t adjustment = 0;
    std::int32_t height = 0;
    std::int32_t bottom = 0;
};

// How far a line moves the next one down, and how far it reaches, by the paragraph's spacing.
LineHeights lineHeights(const QTextBlockFormat& format, const QTextLine& line, qreal scaling)
{
    LineHeights result;
    const qreal height = line.height();
    const int type = format.lineHeightType();
    const qreal rawHeight = qCeil(line.ascent() + line.descent() + line.leading());
    result.height = fixed(format.lineHeight(rawHeight, scaling));
    result.bottom = fixed(format.lineHeight(height, scaling));
    if (type == QTextBlockFormat::FixedHeight)
        result.adjustment = fixed(line.ascent() + qMax(line.leading(), qreal(0))) - (result.height * 4) / 5;
    else if (type == QTextBlockFormat::MinimumHeight)
        result.adjustment = fixed(height) - result.height;
    return result;
}

void fillBackground(QPainter* painter, const QRectF& rect, const QBrush& brush, const QPointF& origin)
{
    painter->save();
    if (brush.style() < Qt::LinearGradientPattern || brush.style() > Qt::ConicalGradientPattern)
        painter->setBrushOrigin(origin);
    painter->fillRect(rect, brush);
    painter->restore();
}

} // namespace

bool OnDemandLayout::suits(const QTextDocument& document)
{
    return document.rootFrame()->childFrames().isEmpty();
}

OnDemandLayout* OnDemandLayout::of(const QTextDocument* document)
{
    return document ? qobject_cast<OnDemandLayout*>(document->documentLayout()) : nullptr;
}

OnDemandLayout::OnDemandLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document)
    , m_imageSource(std::make_unique<QTextDocument>())
{
    // Pictures are drawn by Qt's own handler, the one its layout is made with.
    if (QTextObjectInterface* images = m_imageSource->documentLayout()->handlerForObject(QTextFormat::ImageObject))
        if (auto* component = dynamic_cast<QObject*>(images))
            registerHandler(QTextFormat::ImageObject, component);
    setProperty("contentHasAlignment", false);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &OnDemandLayout::turn);
}

OnDemandLayout::~OnDemandLayout() = default;

void OnDemandLayout::setView(QAbstractScrollArea* view)
{
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view->viewport()->removeEventFilter(this);
    }
    disconnect(m_caretMoves);
    m_view = view;
    if (m_view) {
        m_view->installEventFilter(this);
        m_view->viewport()->installEventFilter(this);
        // A caret taken somewhere (Find, Go to) is about to be typed at, as after a key.
        if (auto* edit = qobject_cast<QTextEdit*>(view))
            m_caretMoves = connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { m_lastInput.start(); });
    }
}

bool OnDemandLayout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        m_lastInput.start();
        break;
    default:
        break;
    }
    return QAbstractTextDocumentLayout::eventFilter(watched, event);
}

bool OnDemandLayout::shown() const
{
    const auto* edit = qobject_cast<const QTextEdit*>(m_view.data());
    return !edit || edit->document() == document();
}

bool OnDemandLayout::whole() const
{
    ensureRows();
    return m_unlaid == 0;
}

void OnDemandLayout::finish()
{
    ensureRows();
    QTextBlock block = document()->findBlockByNumber(m_nextUnlaid);
    for (int row = m_nextUnlaid; m_unlaid > 0 && block.isValid() && row < int(m_rows.size()); ++row, block = block.next())
        if (!m_rows[std::size_t(row)].laid)
            layRow(row, block);
    m_nextUnlaid = int(m_rows.size());
    sizeMayHaveChanged();
}

void OnDemandLayout::layOutDownTo(qreal y)
{
    ensureRows();
    QTextBlock block = document()->begin();
    for (int row = 0; block.isValid() && row < int(m_rows.size()) && real(rowTop(row)) <= y; ++row, block = block.next())
        if (!m_rows[std::size_t(row)].laid)
            layRow(row, block);
    sizeMayHaveChanged();
}

// ---- the rows and their sums

OnDemandLayout::Frame OnDemandLayout::frame() const
{
    Frame result;
    const QTextFrameFormat format = document()->rootFrame()->frameFormat();
    const std::int32_t edge = fixed(format.border()) + fixed(format.padding());
    result.leftMargin = fixed(format.leftMargin());
    result.rightMargin = fixed(format.rightMargin());
    result.left = result.leftMargin + edge;
    result.top = fixed(format.topMargin()) + edge;
    result.bottom = edge + fixed(format.bottomMargin());
    result.margins = 2 * edge + result.leftMargin + result.rightMargin;
    const qreal pageWidth = qMax(qreal(0), document()->pageSize().width());
    std::int32_t width = fixed(format.width().value(pageWidth));
    if (format.width().type() == QTextLength::FixedLength)
        width = fixed(real(width) * deviceScale(paintDevice()));
    result.contents = width - result.margins;
    return result;
}

std::int32_t OnDemandLayout::marginBefore(const QTextBlock& block, const QTextBlock& previous) const
{
    if (!previous.isValid() || !block.isVisible())
        return 0;
    return marginBetween(previous.blockFormat(), block.blockFormat());
}

std::int32_t OnDemandLayout::marginBetween(const QTextBlockFormat& above, const QTextBlockFormat& below) const
{
    // The larger of the two margins, not both.
    qreal margin = qMax(below.topMargin(), above.bottomMargin());
    if (margin > 0 && paintDevice())
        margin *= qreal(paintDevice()->logicalDpiY()) / qreal(kDefaultDpi);
    return fixed(margin);
}

QPair<qreal, qreal> OnDemandLayout::lineHeightsOf(const QTextBlock& block) const
{
    const int formatIndex = block.charFormatIndex();
    auto found = m_metrics.constFind(formatIndex);
    if (found == m_metrics.cend()) {
        const QFont font = block.charFormat().font().resolve(document()->defaultFont());
        const QFontMetricsF metrics(font);
        const qreal raw = qCeil(metrics.ascent() + metrics.descent() + metrics.leading());
        const qreal height = qCeil(metrics.ascent() + metrics.descent() + qMax(qreal(0), metrics.leading()));
        found = m_metrics.insert(formatIndex, qMakePair(raw, height));
    }
    return *found;
}

std::int32_t OnDemandLayout::estimate(const QTextBlock& block, const QTextBlockFormat& format,
                                   const QPair<qreal, qreal>& heights) const
{
    // As many lines as an over-long line is shown in, or one, in the paragraph's spacing.
    const qreal scaling = deviceScale(paintDevice());
    const std::int64_t lines = 1 + (block.length() - 1) / 4000;
    const std::int64_t step = fixed(format.lineHeight(heights.first, scaling));
    const std::int64_t last = fixed(format.lineHeight(heights.second, scaling));
    return std::int32_t(std::max(lines * step, (lines - 1) * step + last));
}

std::int32_t OnDemandLayout::indentOf(const QTextBlockFormat& format) const
{
    qreal indent = format.indent();
    if (QTextObject* object = document()->objectForFormat(format))
        indent += object->format().toListFormat().indent();
    if (qIsNull(indent))
        return 0;
    return fixed(indent * deviceScale(paintDevice()) * document()->indentWidth());
}

void OnDemandLayout::notice(const QTextBlockFormat& format) const
{
    if (m_hasAlignment)
        return;
    Qt::Alignment align = document()->defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    if (!(QStyle::visualAlignment(Qt::LeftToRight, align) & Qt::AlignLeft)) {
        m_hasAlignment = true;
        const_cast<OnDemandLayout*>(this)->setProperty("contentHasAlignment", true);
    }
}

void OnDemandLayout::rebuild() const
{
    m_stale = false;
    m_relayMargins = false;
    m_relayAll = false;
    m_frame = frame();
    const QTextDocument* doc = document();
    m_rows.assign(std::size_t(doc->blockCount()), Row());
    m_metrics.clear();
    m_unlaid = 0;
    m_nextUnlaid = 0;
    m_width = 0;
    m_widthStale = false;
    QTextBlockFormat previousFormat;
    QPair<qreal, qreal> heights;
    std::size_t row = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && row < m_rows.size(); block = block.next(), ++row) {
        block.clearLayout();
        const QTextBlockFormat format = block.blockFormat();
        Row& shape = m_rows[row];
        const bool visible = block.isVisible();
        if (row > 0 && visible)
            shape.before = marginBetween(previousFormat, format);
        previousFormat = format;
        if (!visible) {
            shape.laid = true;
            continue;
        }
        // The font of every paragraph would cost a search of the document each: one in
        // kSampled stands for those after it.
        if (row % kSampled == 0)
            heights = lineHeightsOf(block);
        shape.body = estimate(block, format, heights);
        ++m_unlaid;
        notice(format);
    }
    buildSums();
    if (m_unlaid > 0)
        m_idle.start();
}

void OnDemandLayout::relayAll() const
{
    // A change to the whole (the page, the default font) leaves the paragraphs in their rows:
    // those laid out are laid out again as they are shown, their heights estimates meanwhile.
    m_relayAll = false;
    m_frame = frame();
    m_width = 0;
    m_widthStale = false;
    if (!m_relayMargins) {
        // The page or a default look changed, not the paragraphs: only those laid out change.
        QTextBlock block;
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            Row& shape = m_rows[row];
            shape.right = 0;
            if (!shape.laid || !(block = document()->findBlockByNumber(int(row))).isVisible())
                continue;
            block.clearLayout();
            shape.laid = false;
            ++m_unlaid;
        }
        m_nextUnlaid = 0;
        if (m_unlaid > 0)
            m_idle.start();
        return;
    }
    m_relayMargins = false;
    QTextBlockFormat previousFormat;
    std::size_t row = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && row < m_rows.size(); block = block.next(), ++row) {
        const QTextBlockFormat format = block.blockFormat();
        Row& shape = m_rows[row];
        shape.before = 0;
        if (row > 0 && block.isVisible())
            shape.before = marginBetween(previousFormat, format);
        previousFormat = format;
        shape.right = 0;
        if (!shape.laid || !block.isVisible())
            continue;
        block.clearLayout();
        shape.laid = false;
        ++m_unlaid;
        notice(format);
    }
    buildSums();
    m_nextUnlaid = 0;
    if (m_unlaid > 0)
        m_idle.start();
}

void OnDemandLayout::buildSums() const
{
    // A Fenwick tree over the rows' heights.
    const std::size_t count = m_rows.size();
    m_sums.assign(count + 1, 0);
    for (std::size_t i = 1; i <= count; ++i) {
        m_sums[i] += std::int64_t(m_rows[i - 1].before) + m_rows[i - 1].body;
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= count)
            m_sums[parent] += m_sums[i];
    }
}

void OnDemandLayout::addToSum(int row, std::int64_t delta) const
{
    if (delta == 0)
        return;
    for (std::size_t i = std::size_t(row) + 1; i < m_sums.size(); i += i & (~i + 1))
        m_sums[i] += delta;
}

std::int64_t OnDemandLayout::sumBefore(int row) const
{
    std::int64_t sum = 0;
    for (std::size_t i = std::size_t(row); i > 0; i -= i & (~i + 1))
        sum += m_sums[i];
    return sum;
}

std::int64_t OnDemandLayout::rowTop(int row) const
{
    return m_frame.top + sumBefore(row);
}

int OnDemandLayout::rowAt(std::int64_t y) const
{
    // The last row whose top is at or above y.
    std::int64_t left = y - m_frame.top;
    const std::size_t count = m_rows.size();
    if (count == 0 || left < 0)
        return 0;
    std::size_t at = 0;
    std::size_t mask = 1;
    while (mask * 2 <= count)
        mask *= 2;
    for (; mask > 0; mask /= 2) {
        const std::size_t next = at + mask;
        if (next <= count && m_sums[next] <= left) {
            at = next;
            left -= m_sums[next];
        }
    }
    return int(std::min(at, count - 1));
}

std::int64_t OnDemandLayout::height() const
{
    return m_frame.top + sumBefore(int(m_rows.size())) + m_frame.bottom;
}

std::int32_t OnDemandLayout::contentsWidth() const
{
    if (m_widthStale) {
        m_width = 0;
        for (const Row& row : m_rows)
            m_width = std::max(m_width, row.right);
        m_widthStale = false;
    }
    return m_width;
}

void OnDemandLayout::setBody(int row, std::int32_t body, std::int32_t right) const
{
    Row& shape = m_rows[std::size_t(row)];
    addToSum(row, std::int64_t(body) - shape.body);
    shape.body = body;
    if (!shape.laid) {
        shape.laid = true;
        --m_unlaid;
    }
    if (shape.right == m_width && right < shape.right)
        m_widthStale = true;
    shape.right = right;
    if (!m_widthStale)
        m_width = std::max(m_width, right);
}

// ---- laying out one paragraph, as Qt's layout does

void OnDemandLayout::layRow(int row, const QTextBlock& block) const
{
    if (!block.isVisible()) {
        setBody(row, 0, 0);
        return;
    }
    QTextLayout* layout = block.layout();
    const QTextDocument* doc = document();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();

    std::int32_t extraMargin = 0;
    if (doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = fixed(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    const std::int32_t indent = indentOf(format);
    const bool rightToLeft = direction == Qt::RightToLeft;
    const std::int32_t totalLeftMargin = fixed(format.leftMargin()) + (rightToLeft ? extraMargin : indent);
    const std::int32_t totalRightMargin = fixed(format.rightMargin()) + (rightToLeft ? indent : extraMargin);

    const std::int64_t top = rowTop(row) + m_rows[std::size_t(row)].before;
    layout->setPosition(QPointF(real(m_frame.left), real(top)));

    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = doc->defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, align));
    if (format.nonBreakableLines() || doc->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const std::int32_t xLeft = m_frame.left;
    const std::int32_t xRight = m_frame.left + m_frame.contents;
    const std::int32_t l = xLeft + totalLeftMargin;
    const std::int32_t r = xRight - totalRightMargin;
    const qreal scaling = deviceScale(paintDevice());

    std::int64_t y = 0;
    std::int64_t bottom = 0;
    std::int32_t reach = 0;
    bool firstLine = true;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        std::int32_t left = std::max(xLeft, l);
        std::int32_t right = std::min(xRight, r);
        std::int32_t textIndent = 0;
        if (firstLine) {
            textIndent = fixed(format.textIndent());
            firstLine = false;
        }
        if (rightToLeft)
            right -= textIndent;
        else
            left += textIndent;
        line.setLineWidth(real(right - left));
        if (fixed(line.naturalTextWidth()) > right - left) {
            // Wider than the room: Qt tries again, then gives the line its natural width.
            line.setLineWidth(real(right - left));
            if (fixed(line.naturalTextWidth()) > right - left) {
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(qMax<qreal>(line.naturalTextWidth(), real(right - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const LineHeights heights = lineHeights(format, line, scaling);
        line.setPosition(QPointF(real(left - xLeft), real(y - heights.adjustment)));
        bottom = y + heights.bottom;
        y += heights.height;
        reach = std::max(reach, fixed(line.x() + line.naturalTextWidth()) + totalRightMargin);
    }
    y = std::max(y, bottom);
    layout->endLayout();
    notice(format);
    setBody(row, std::int32_t(y), reach);
}

void OnDemandLayout::layAround(int row, const QTextBlock& block) const
{
    // A screen's height above it: where the paragraph is shown after a move (at the bottom after
    // a move down), the rest of the screen is laid out too, and no more, so that nothing above
    // the part shown now moves. What is below it does not move it, and is laid out when drawn.
    const int screen = m_view ? std::max(m_view->viewport()->height(), kAroundPixels / 4) : kAroundPixels;
    const std::int64_t around = std::int64_t(screen) * kUnit;
    std::int64_t done = 0;
    QTextBlock above = block.previous();
    for (int at = row - 1; at >= 0 && above.isValid() && done < around; --at, above = above.previous()) {
        if (!m_rows[std::size_t(at)].laid)
            layRow(at, above);
        done += m_rows[std::size_t(at)].before + m_rows[std::size_t(at)].body;
    }
    if (!m_rows[std::size_t(row)].laid)
        layRow(row, block);
    sizeMayHaveChanged();
}

void OnDemandLayout::place(int row, const QTextBlock& block) const
{
    block.layout()->setPosition(QPointF(real(m_frame.left), real(rowTop(row) + m_rows[std::size_t(row)].before)));
}

// ---- what the view asks

QRectF OnDemandLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (document()->pageSize().isNull() || !block.isValid() || !block.isVisible())
        return QRectF();
    ensureRows();
    const int row = block.blockNumber();
    if (row < 0 || row >= int(m_rows.size()))
        return QRectF();
    const QTextLayout* layout = ready(row, block);
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

const QTextLayout* OnDemandLayout::ready(int row, const QTextBlock& block) const
{
    if (!m_rows[std::size_t(row)].laid)
        layAround(row, block);
    place(row, block);
    return block.layout();
}

QRectF OnDemandLayout::frameBoundingRect(QTextFrame* frame) const
{
    if (frame != document()->rootFrame() || document()->pageSize().isNull())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QSizeF OnDemandLayout::documentSize() const
{
    ensureRows();
    const std::int64_t width = std::max(m_frame.contents, contentsWidth()) + m_frame.margins;
    return QSizeF(real(width), real(height()));
}

int OnDemandLayout::pageCount() const
{
    return 1;
}

int OnDemandLayout::hitTest(const QPointF& where, Qt::HitTestAccuracy accuracy) const
{
    // Qt's layout takes the point in its own units first.
    const QPointF point(real(fixed(where.x())), real(fixed(where.y())));
    ensureRows();
    const QTextDocument* doc = document();
    if (m_rows.empty() || doc->pageSize().isNull())
        return 0;
    enum class Hit { Before, After, Inside, Exact };
    // Where `point` falls in one paragraph, as Qt's layout tells it.
    const auto hitIn = [&](int row, const QTextBlock& block, int* position) {
        const QTextLayout* layout = ready(row, block);
        QRectF textRect = layout->boundingRect();
        textRect.translate(layout->position());
        *position = block.position();
        if (point.y() < textRect.top() - block.blockFormat().topMargin())
            return Hit::Before;
        if (point.y() > textRect.bottom()) {
            *position += block.length();
            return Hit::After;
        }
        const QPointF inside = point - layout->position();
        Hit hit = Hit::Inside;
        int offset = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF lineRect = line.naturalTextRect();
            if (lineRect.top() > inside.y()) {
                offset = qMin(offset, line.textStart());
            } else if (lineRect.bottom() <= inside.y()) {
                offset = qMax(offset, line.textStart() + line.textLength());
            } else {
                if (lineRect.left() <= inside.x() && lineRect.right() >= inside.x())
                    hit = Hit::Exact;
                offset = line.xToCursor(inside.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                             : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        *position += offset;
        return hit;
    };
    // Qt takes the first paragraph the point is in, the upper one on the line between two.
    // Lines of a fixed height reach out of their paragraph's place, above and below: the
    // paragraphs around are asked too, in order.
    constexpr int kReaching = 4;
    // Laid out around first: the paragraphs' true heights may move what lies at the point.
    const int guess = rowAt(fixed(point.y()));
    if (!m_rows[std::size_t(guess)].laid)
        layAround(guess, doc->findBlockByNumber(guess));
    const int row = rowAt(fixed(point.y()));
    const int first = std::max(0, row - kReaching);
    const int lastRow = std::min(int(m_rows.size()) - 1, row + kReaching);
    QTextBlock block = doc->findBlockByNumber(first);
    if (!block.isValid())
        return 0;
    int position = block.position();
    Hit hit = Hit::Before;
    QTextBlock hitBlock = block;
    for (int at = first; at <= lastRow && block.isValid(); ++at, block = block.next()) {
        // One not laid out is not drawn where the point is: laying it out now would move what is.
        if (at != row && !m_rows[std::size_t(at)].laid)
            continue;
        int found = 0;
        const Hit here = hitIn(at, block, &found);
        if (here >= Hit::Inside) {
            hit = here;
            position = found;
            hitBlock = block;
            break;
        }
        if (here == Hit::After && found > position) {
            hit = here;
            position = found;
        }
    }
    if (accuracy == Qt::ExactHit && hit != Hit::Exact)
        return -1;
    int last = doc->rootFrame()->lastPosition();
    if (!hitBlock.layout()->preeditAreaText().isEmpty())
        last += int(hitBlock.layout()->preeditAreaText().length());
    return std::clamp(position, 0, last);
}

void OnDemandLayout::resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat& format)
{
    const QTextCharFormat character = format.toCharFormat();
    QTextObjectInterface* handler = handlerForObject(character.objectType());
    if (!handler)
        return;
    const QSizeF size = handler->intrinsicSize(document(), posInDocument, format);
    item.setWidth(size.width());
    if (character.verticalAlignment() == QTextCharFormat::AlignMiddle) {
        const QFontMetrics metrics(character.font());
        const qreal halfX = metrics.xHeight() / 2.;
        item.setAscent((size.height() + halfX) / 2.);
        item.setDescent((size.height() - halfX) / 2.);
    } else {
        item.setDescent(0);
        item.setAscent(size.height());
    }
}

// ---- drawing

void OnDemandLayout::draw(QPainter* painter, const PaintContext& context)
{
    const QTextDocument* doc = document();
    if (doc->pageSize().isNull())
        return;
    ensureRows();
    const QTextFrameFormat rootFormat = doc->rootFrame()->frameFormat();
    const QBrush background = rootFormat.background();
    if (background != Qt::NoBrush && context.clip.isValid())
        fillBackground(painter, context.clip, background, context.clip.topLeft());

    // With lines unwrapped, the text area reaches across the view as well as across the text,
    // the view's width from its left edge as Qt's layout takes it.
    QSizeF size = documentSize();
    if (doc->pageSize().width() == 0 && m_view)
        size.setWidth(qMax(size.width(), qreal(m_view->viewport()->rect().right())));
    const QRectF area = QRectF(QPointF(0, 0), size).adjusted(real(m_frame.leftMargin), 0, -real(m_frame.rightMargin), 0);
    const QRectF clipRect = context.clip.isValid() ? (context.clip & area) : area;

    int row = context.clip.isValid() ? rowAt(fixed(context.clip.top())) : 0;
    const qreal end = context.clip.isValid() ? context.clip.bottom() : std::numeric_limits<qreal>::max();
    for (QTextBlock block = doc->findBlockByNumber(row); block.isValid() && row < int(m_rows.size());
         block = block.next(), ++row) {
        if (real(rowTop(row)) > end)
            break;
        if (!m_rows[std::size_t(row)].laid)
            layRow(row, block);
        place(row, block);
        drawBlock(painter, context, block, clipRect);
    }
    sizeMayHaveChanged();
    if (m_unlaid > 0 && !m_idle.isActive())
        m_idle.start();
}

void OnDemandLayout::drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                            const QRectF& clipRect) const
{
    const QTextLayout* layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.translate(layout->position());
    if (!block.isVisible() || (context.clip.isValid() && (rect.bottom() < context.clip.y() || rect.top() > context.clip.bottom())))
        return;
    const QTextBlockFormat format = block.blockFormat();
    const QBrush background = format.background();
    if (background != Qt::NoBrush) {
        QRectF filled = rect;
        if (document()->pageSize().width() <= 0)
            filled.setRight(clipRect.right());
        if (!format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            fillBackground(painter, filled, background, rect.topLeft());
    }

    QList<QTextLayout::FormatRange> selections;
    const int start = block.position();
    const int length = block.length();
    const QTextCharFormat* selectionFormat = nullptr;
    for (const Selection& range : context.selections) {
        const int selectionStart = range.cursor.selectionStart() - start;
        const int selectionEnd = range.cursor.selectionEnd() - start;
        if (selectionStart < length && selectionEnd > 0 && selectionEnd > selectionStart) {
            QTextLayout::FormatRange part;
            part.start = selectionStart;
            part.length = selectionEnd - selectionStart;
            part.format = range.format;
            selections.append(part);
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            QTextLayout::FormatRange part;
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
            part.start = line.textStart();
            part.length = line.textLength();
            if (part.start + part.length == length - 1)
                ++part.length;
            part.format = range.format;
            selections.append(part);
        }
        if (selectionStart < 0 && selectionEnd >= 1)
            selectionFormat = &range.format;
    }

    const QTextObject* object = document()->objectForFormat(format);
    if (object && object->format().toListFormat().style() != QTextListFormat::ListStyleUndefined)
        drawListItem(painter, context, block, selectionFormat);

    const QPen oldPen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, clipRect);

    if ((context.cursorPosition >= start && context.cursorPosition < start + length)
        || (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())) {
        int at = context.cursorPosition;
        if (at < -1)
            at = layout->preeditAreaPosition() - (at + 2);
        else
            at -= start;
        bool ok = false;
        int cursorWidth = property("cursorWidth").toInt(&ok);
        if (!ok)
            cursorWidth = 1;
        layout->drawCursor(painter, QPointF(), at, cursorWidth);
    }

    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const qreal width = format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(rect.width());
        const QColor colour = format.hasProperty(QTextFormat::BackgroundBrush)
            ? qvariant_cast<QBrush>(format.property(QTextFormat::BackgroundBrush)).color()
            : context.palette.color(QPalette::Dark);
        painter->setPen(colour);
        const qreal y = block.length() == 1 ? rect.top() + rect.height() / 2 : rect.bottom();
        const qreal middle = rect.left() + rect.width() / 2;
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    painter->setPen(oldPen);
}

void OnDemandLayout::drawListItem(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                               const QTextCharFormat* selectionFormat) const
{
    // Labels Qt draws itself, for lists that do not leave them to the editor.
    const QTextBlockFormat blockFormat = block.blockFormat();
    const QTextCharFormat charFormat = block.charFormat();
    QFont font(charFormat.font());
    if (paintDevice())
        font = QFont(font, paintDevice());
    const QFontMetrics metrics(font);
    QTextObject* const object = document()->objectForFormat(blockFormat);
    int style = object->format().toListFormat().style();
    if (blockFormat.hasProperty(QTextFormat::ListStyle))
        style = QTextListFormat::Style(blockFormat.intProperty(QTextFormat::ListStyle));
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() == 0)
        return;
    const Qt::LayoutDirection direction = block.textDirection();
    QPointF pos = layout->position().toPoint();
    const QRectF firstLine = layout->lineAt(0).naturalTextRect();
    pos += firstLine.topLeft().toPoint();
    if (direction == Qt::RightToLeft)
        pos.rx() += firstLine.width();

    QString itemText;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        itemText = static_cast<QTextList*>(object)->itemText(block);
        size = QSizeF(metrics.horizontalAdvance(itemText), metrics.height());
        break;
    case QTextListFormat::ListSquare:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListDisc:
        size.setWidth(metrics.lineSpacing() / 3);
        size.setHeight(size.width());
        break;
    default:
        return;
    }
    QRectF rect(pos, size);
    qreal offset = metrics.horizontalAdvance(u' ');
    if (direction == Qt::LeftToRight)
        offset = -offset - size.width();
    rect.translate(offset, (metrics.height() / 2) - (size.height() / 2));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selectionFormat) {
        painter->setPen(QPen(selectionFormat->foreground(), 0));
        painter->fillRect(rect, selectionFormat->background());
    } else {
        QBrush foreground = charFormat.foreground();
        if (foreground == Qt::NoBrush)
            foreground = context.palette.text();
        painter->setPen(QPen(foreground, 0));
    }
    const QBrush brush = context.palette.brush(QPalette::Text);
    switch (style) {
    case QTextListFormat::ListSquare:
        painter->fillRect(rect, brush);
        break;
    case QTextListFormat::ListCircle:
        painter->setPen(QPen(brush, 0));
        painter->drawEllipse(rect.translated(0.5, 0.5));
        break;
    case QTextListFormat::ListDisc:
        painter->setBrush(brush);
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(rect);
        break;
    default: {
        QTextLayout label(itemText, font, paintDevice());
        label.setCacheEnabled(true);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        label.setTextOption(option);
        label.beginLayout();
        QTextLine line = label.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        label.endLayout();
        label.draw(painter, QPointF(rect.left(), pos.y()));
        break;
    }
    }
    painter->restore();
}

// ---- changes, and the layout of the rest between events

void OnDemandLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument* doc = document();
    if (!doc->rootFrame()->childFrames().isEmpty()) {
        // A table came in: Qt's layout knows how to lay one out.
        m_stale = true;
        QMetaObject::invokeMethod(
            doc,
            [doc] {
                if (OnDemandLayout::of(doc)) {
                    doc->setDocumentLayout(nullptr);
                    doc->documentLayout();
                }
            },
            Qt::QueuedConnection);
        emit update();
        return;
    }
    const int length = doc->characterCount();
    if (!m_stale && from == 0 && charsAdded >= length && int(m_rows.size()) == doc->blockCount()) {
        // The same paragraphs under another page or default look (nothing removed), or each of
        // them changed (their margins to be worked out again).
        m_relayAll = true;
        m_relayMargins = m_relayMargins || charsRemoved != 0;
        if (!doc->pageSize().isNull()) {
            sizeMayHaveChanged();
            emit update();
        }
        return;
    }
    if (m_stale || doc->pageSize().isNull() || (from == 0 && charsAdded >= length)) {
        m_stale = true;
        if (!doc->pageSize().isNull()) {
            sizeMayHaveChanged();
            emit update();
        }
        return;
    }
    m_frame = frame();
    QTextBlock first = doc->findBlock(from);
    if (!first.isValid())
        first = doc->lastBlock();
    QTextBlock last = doc->findBlock(std::min(from + charsAdded, length - 1));
    if (!last.isValid())
        last = doc->lastBlock();
    const int firstRow = first.blockNumber();
    const int lastRow = std::max(firstRow, last.blockNumber());
    const int grown = doc->blockCount() - int(m_rows.size());
    const int oldLast = lastRow - grown;
    if (oldLast < firstRow - 1 || oldLast >= int(m_rows.size())) {
        m_stale = true;
        sizeMayHaveChanged();
        emit update();
        return;
    }
    for (int row = firstRow; row <= oldLast; ++row) {
        const Row& gone = m_rows[std::size_t(row)];
        if (!gone.laid)
            --m_unlaid;
        if (gone.right >= m_width)
            m_widthStale = true;
    }
    const int count = lastRow - firstRow + 1;
    if (grown != 0) {
        m_rows.erase(m_rows.begin() + firstRow, m_rows.begin() + oldLast + 1);
        m_rows.insert(m_rows.begin() + firstRow, std::size_t(count), Row());
    }
    const bool layNow = count <= kLaidAtOnce;
    const std::int64_t heightBefore = grown == 0 ? sumBefore(lastRow + 1) : -1;
    QTextBlock block = first;
    for (int row = firstRow; row <= lastRow && block.isValid(); ++row, block = block.next()) {
        block.clearLayout();
        Row& shape = m_rows[std::size_t(row)];
        const std::int64_t was = grown != 0 ? 0 : std::int64_t(shape.before) + shape.body;
        shape = Row();
        shape.before = marginBefore(block, block.previous());
        shape.body = layNow ? 0 : estimate(block, block.blockFormat(), lineHeightsOf(block));
        ++m_unlaid;
        if (grown == 0)
            addToSum(row, std::int64_t(shape.before) + shape.body - was);
    }
    if (const QTextBlock next = last.next(); next.isValid() && lastRow + 1 < int(m_rows.size())) {
        Row& shape = m_rows[std::size_t(lastRow + 1)];
        const std::int32_t before = marginBefore(next, last);
        if (grown == 0)
            addToSum(lastRow + 1, std::int64_t(before) - shape.before);
        shape.before = before;
    }
    if (grown != 0)
        buildSums();
    m_nextUnlaid = std::min(m_nextUnlaid, firstRow);
    if (layNow) {
        block = first;
        for (int row = firstRow; row <= lastRow && block.isValid(); ++row, block = block.next())
            layRow(row, block);
    }
    if (m_unlaid > 0)
        m_idle.start();
    emitSize();
    // What moved is drawn again: the paragraphs changed, and all below them if their height did.
    const qreal top = real(rowTop(firstRow));
    const qreal bottom = grown == 0 && sumBefore(lastRow + 1) == heightBefore ? real(rowTop(lastRow + 1)) : qreal(INT_MAX);
    emit update(QRectF(0, top, qreal(INT_MAX), bottom - top));
}

void OnDemandLayout::sizeMayHaveChanged() const
{
    if (m_sizeDue)
        return;
    m_sizeDue = true;
    QMetaObject::invokeMethod(const_cast<OnDemandLayout*>(this), &OnDemandLayout::emitSize, Qt::QueuedConnection);
}

void OnDemandLayout::emitSize()
{
    m_sizeDue = false;
    const QSizeF size = documentSize();
    if (size == m_lastSize)
        return;
    m_lastSize = size;
    emit documentSizeChanged(size);
}

void OnDemandLayout::turn()
{
    ensureRows();
    if (m_unlaid <= 0 || !shown()) {
        // A document put aside (its whole deleted, say) takes this up again once drawn.
        m_idle.stop();
        return;
    }
    if (m_lastInput.isValid() && m_lastInput.elapsed() < kRestAfterInputMs) {
        m_idle.start(int(kRestAfterInputMs - m_lastInput.elapsed()));
        return;
    }
    m_idle.setInterval(0);
    // What lies above the part shown moves it when its height changes: the view follows.
    const std::int64_t shownTop = m_view ? std::int64_t(m_view->verticalScrollBar()->value()) * kUnit : -1;
    std::int64_t shiftAbove = 0;
    QElapsedTimer clock;
    clock.start();
    const QTextDocument* doc = document();
    const int startedAt = m_nextUnlaid;
    int row = m_nextUnlaid;
    QTextBlock block = doc->findBlockByNumber(row);
    for (; block.isValid() && row < int(m_rows.size()); block = block.next(), ++row) {
        const Row& shape = m_rows[std::size_t(row)];
        if (shape.laid)
            continue;
        const std::int64_t bottom = rowTop(row) + shape.before + shape.body;
        const std::int32_t was = shape.body;
        layRow(row, block);
        // The part shown has moved down by what the rows above it grew in this turn so far.
        if (bottom <= shownTop + shiftAbove)
            shiftAbove += std::int64_t(m_rows[std::size_t(row)].body) - was;
        if (clock.elapsed() >= kTurnMs) {
            ++row;
            break;
        }
    }
    m_nextUnlaid = row;
    if (m_unlaid <= 0 || !block.isValid())
        m_idle.stop();
    if (m_unlaid > 0 && !block.isValid()) {
        if (startedAt == 0) {
            // Every row was passed and laid out: nothing can be left, whatever the count says.
            m_unlaid = int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& shape) { return !shape.laid; }));
        }
        // Rows left behind (changed while this went on) are taken from the start again.
        m_nextUnlaid = 0;
        if (m_unlaid > 0)
            m_idle.start();
    }
    emitSize();
    if (shiftAbove != 0 && m_view) {
        m_scrollCarry += real(shiftAbove);
        const int by = qRound(m_scrollCarry);
        m_scrollCarry -= by;
        QScrollBar* bar = m_view->verticalScrollBar();
        bar->setValue(bar->value() + by);
        emit update();
    }
}
