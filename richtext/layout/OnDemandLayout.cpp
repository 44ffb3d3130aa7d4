#include "layout/OnDemandLayout.h"

#include "bridge/RichTextPictures.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHash>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextEdit>
#include <QtMath>

#include <algorithm>
#include <limits>

using QtLayoutSteps::fixed;
using QtLayoutSteps::kUnit;
using QtLayoutSteps::real;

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
    // Pictures are drawn by Qt's own handler, the one its layout is made with (QtAssumptionsTest:
    // "Qt's own layout draws pictures with a handler that is a QObject"), each file decoded once.
    if (QTextObjectInterface* images = m_imageSource->documentLayout()->handlerForObject(QTextFormat::ImageObject))
        if (auto* component = dynamic_cast<QObject*>(images))
            registerHandler(QTextFormat::ImageObject, RichTextPictures::decodingOnce(component, this));
    // Read by an unwrapped QTextEdit, which lays out at no width while it is false (QtAssumptionsTest:
    // "an unwrapped QTextEdit gives a page width of 0 while its layout's contentHasAlignment is false").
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

QtLayoutSteps::RootFrame OnDemandLayout::frame() const
{
    return QtLayoutSteps::rootFrame(*document(), paintDevice());
}

std::int32_t OnDemandLayout::marginBefore(const QTextBlock& block, const QTextBlock& previous) const
{
    if (!previous.isValid() || !block.isVisible())
        return 0;
    return QtLayoutSteps::marginBetween(previous.blockFormat(), block.blockFormat(), paintDevice());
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
    const qreal scaling = QtLayoutSteps::deviceScale(paintDevice());
    const std::int64_t lines = 1 + (block.length() - 1) / 4000;
    const std::int64_t step = fixed(format.lineHeight(heights.first, scaling));
    const std::int64_t last = fixed(format.lineHeight(heights.second, scaling));
    return std::int32_t(std::max(lines * step, (lines - 1) * step + last));
}

void OnDemandLayout::notice(const QTextBlockFormat& format) const
{
    if (m_hasAlignment)
        return;
    if (!(QtLayoutSteps::visualAlignment(*document(), format, Qt::LeftToRight) & Qt::AlignLeft)) {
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
            shape.before = QtLayoutSteps::marginBetween(previousFormat, format, paintDevice());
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
            shape.before = QtLayoutSteps::marginBetween(previousFormat, format, paintDevice());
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
    m_heights.build(m_rows.size(), [this](std::size_t row) {
        return std::int64_t(m_rows[row].before) + m_rows[row].body;
    });
}

std::int64_t OnDemandLayout::rowTop(int row) const
{
    return m_frame.top + m_heights.before(row);
}

int OnDemandLayout::rowAt(std::int64_t y) const
{
    return m_heights.rowAt(y - m_frame.top);
}

std::int64_t OnDemandLayout::height() const
{
    return m_frame.top + m_heights.before(int(m_rows.size())) + m_frame.bottom;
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
    m_heights.add(row, std::int64_t(body) - shape.body);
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

void OnDemandLayout::layRow(int row, const QTextBlock& block) const
{
    if (!block.isVisible()) {
        setBody(row, 0, 0);
        return;
    }
    const std::int64_t top = rowTop(row) + m_rows[std::size_t(row)].before;
    const QtLayoutSteps::BlockExtent extent = QtLayoutSteps::layoutBlock(*document(), block, m_frame, top, paintDevice());
    notice(block.blockFormat());
    setBody(row, extent.height, extent.reach);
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

QRectF OnDemandLayout::blockBoundingRect(const QTextBlock& block) const
{
    // No page size, no layout, as in Qt's (QtAssumptionsTest: "a page size of 0 x 0 suspends Qt's layout").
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
    const QPointF point = QtLayoutSteps::hitPoint(where);
    ensureRows();
    const QTextDocument* doc = document();
    if (m_rows.empty() || doc->pageSize().isNull())
        return 0;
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
    QtLayoutSteps::HitSearch search(block);
    for (int at = first; at <= lastRow && block.isValid(); ++at, block = block.next()) {
        // One not laid out is not drawn where the point is: laying it out now would move what is.
        if (at != row && !m_rows[std::size_t(at)].laid)
            continue;
        int found = 0;
        const QtLayoutSteps::HitPoint here = QtLayoutSteps::hitTest(block, *ready(at, block), point, &found, accuracy);
        if (search.take(here, found, block))
            break;
    }
    return QtLayoutSteps::hitPosition(*doc, search, accuracy);
}

void OnDemandLayout::resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat& format)
{
    if (QTextObjectInterface* handler = handlerForObject(format.toCharFormat().objectType()))
        QtLayoutSteps::resizeInlineObject(*handler, document(), item, posInDocument, format);
}

void OnDemandLayout::draw(QPainter* painter, const PaintContext& context)
{
    const QTextDocument* doc = document();
    if (doc->pageSize().isNull())
        return;
    ensureRows();
    // With lines unwrapped, the text area reaches across the view as well as across the text,
    // the view's width from its left edge as Qt's layout takes it.
    QSizeF size = documentSize();
    if (doc->pageSize().width() == 0 && m_view)
        size.setWidth(qMax(size.width(), qreal(m_view->viewport()->rect().right())));
    const QRectF clipRect = QtLayoutSteps::drawRootFrame(painter, *doc, m_frame, size, context.clip);

    int row = context.clip.isValid() ? rowAt(fixed(context.clip.top())) : 0;
    const qreal end = context.clip.isValid() ? context.clip.bottom() : std::numeric_limits<qreal>::max();
    for (QTextBlock block = doc->findBlockByNumber(row); block.isValid() && row < int(m_rows.size());
         block = block.next(), ++row) {
        if (real(rowTop(row)) > end)
            break;
        if (!m_rows[std::size_t(row)].laid)
            layRow(row, block);
        place(row, block);
        QtLayoutSteps::drawBlock(*this, painter, context, block, clipRect);
    }
    sizeMayHaveChanged();
    if (m_unlaid > 0 && !m_idle.isActive())
        m_idle.start();
}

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
        // them changed (their margins to be worked out again): QtAssumptionsTest, "a page size or
        // default font comes to the layout as the whole added, a format of all as the whole replaced".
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
    const std::int64_t heightBefore = grown == 0 ? m_heights.before(lastRow + 1) : -1;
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
            m_heights.add(row, std::int64_t(shape.before) + shape.body - was);
    }
    if (const QTextBlock next = last.next(); next.isValid() && lastRow + 1 < int(m_rows.size())) {
        Row& shape = m_rows[std::size_t(lastRow + 1)];
        const std::int32_t before = marginBefore(next, last);
        if (grown == 0)
            m_heights.add(lastRow + 1, std::int64_t(before) - shape.before);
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
    const qreal bottom = grown == 0 && m_heights.before(lastRow + 1) == heightBefore ? real(rowTop(lastRow + 1)) : qreal(INT_MAX);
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
