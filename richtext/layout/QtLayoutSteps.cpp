/*
 * Lays out, paints and hit-tests single paragraphs of a QTextDocument, doing its sums in whole
 * 1/64 pixels. layoutBlock breaks lines within the limits rootFrame gives and writes them into the
 * block's own QTextLayout; drawBlock and hitTest read them from there, so a block has to be laid
 * out before either is called. The caller passes each block's top in and gets its height back. For
 * a hit it feeds hitTest's results, top down, to a HitSearch and hands that to hitPosition.
 */
#include "layout/QtLayoutSteps.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QtMath>

#include <algorithm>

namespace QtLayoutSteps {

namespace {

// Qt's default resolution, to which lengths given in points of a paint device are scaled.
constexpr int kDefaultDpi = 96;

// All in 1/64 pixel: adjustment is taken off the line's y, height is the step to the next line's
// y, and bottom is where this line ends, which layoutBlock needs for the last one.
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
    // A fixed height puts the baseline four fifths of the way down: 20 pixels are 1280 units, four
    // fifths 1024, so an ascent of 12 (768) without leading gives -256 and the line moves down 4
    // pixels. A minimum height adds its space above the line: 15 pixels raised to 20 give -5
    // pixels.
    if (type == QTextBlockFormat::FixedHeight)
        result.adjustment = fixed(line.ascent() + qMax(line.leading(), qreal(0))) - (result.height * 4) / 5;
    else if (type == QTextBlockFormat::MinimumHeight)
        result.adjustment = fixed(height) - result.height;
    return result;
}

void fillBackground(QPainter* painter, const QRectF& rect, const QBrush& brush, const QPointF& origin)
{
    painter->save();
    // Patterns and textures are tiled from the brush origin, so they have to start at the given
    // one. The three gradient styles, neighbours in Qt's enum, are left on the painter's present
    // origin.
    if (brush.style() < Qt::LinearGradientPattern || brush.style() > Qt::ConicalGradientPattern)
        painter->setBrushOrigin(origin);
    painter->fillRect(rect, brush);
    painter->restore();
}

// Labels Qt draws itself, for lists that do not leave them to the editor.
void drawListItem(const QAbstractTextDocumentLayout& documentLayout, QPainter* painter,
                  const QAbstractTextDocumentLayout::PaintContext& context, const QTextBlock& block,
                  const QTextCharFormat* selectionFormat)
{
    const QTextBlockFormat blockFormat = block.blockFormat();
    const QTextCharFormat charFormat = block.charFormat();
    QPaintDevice* const device = documentLayout.paintDevice();
    QFont font(charFormat.font());
    if (device)
        font = QFont(font, device);
    const QFontMetrics metrics(font);
    // Not checked for null here: drawBlock calls this only once it has found an object for the
    // same block format.
    QTextObject* const object = documentLayout.document()->objectForFormat(blockFormat);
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
    // One space separates label and text. Left to right, with text at 40, a space of 4 and a label
    // 12 wide, the offset is -16 and the label spans 24 to 36; right to left, it starts one space
    // past the text's right end.
    qreal offset = metrics.horizontalAdvance(u' ');
    if (direction == Qt::LeftToRight)
        offset = -offset - size.width();
    rect.translate(offset, (metrics.height() / 2) - (size.height() / 2));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // This pen serves the text labels only: circle and disc set their own, and the square is
    // filled. So on a selected item the marks keep the palette's text colour over the selection's
    // background.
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
        QTextLayout label(itemText, font, device);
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

} // namespace

qreal deviceScale(const QPaintDevice* device)
{
    return device && device->logicalDpiY() != kDefaultDpi ? qreal(device->logicalDpiY()) / qreal(kDefaultDpi) : 1;
}

RootFrame rootFrame(const QTextDocument& document, const QPaintDevice* device)
{
    RootFrame result;
    const QTextFrameFormat format = document.rootFrame()->frameFormat();
    // Cut to units one by one, not as a sum: 0.51 and 0.51 give 32 + 32 = 64, whereas 1.02 would
    // give 65.
    const std::int32_t edge = fixed(format.border()) + fixed(format.padding());
    result.leftMargin = fixed(format.leftMargin());
    result.rightMargin = fixed(format.rightMargin());
    result.left = result.leftMargin + edge;
    result.top = fixed(format.topMargin()) + edge;
    result.bottom = edge + fixed(format.bottomMargin());
    result.margins = 2 * edge + result.leftMargin + result.rightMargin;
    const qreal pageWidth = qMax(qreal(0), document.pageSize().width());
    std::int32_t width = fixed(format.width().value(pageWidth));
    // Only a fixed length is independent of the page width, so only it is scaled by the device's
    // resolution.
    if (format.width().type() == QTextLength::FixedLength)
        width = fixed(real(width) * deviceScale(device));
    result.contents = width - result.margins;
    return result;
}

std::int32_t marginBetween(const QTextBlockFormat& above, const QTextBlockFormat& below, const QPaintDevice* device)
{
    // The larger of the two margins, not both.
    qreal margin = qMax(below.topMargin(), above.bottomMargin());
    // A zero or negative margin is not scaled. Margins of 12 and 8 at 144 dpi give 18 pixels, 1152
    // units.
    if (margin > 0 && device)
        margin *= qreal(device->logicalDpiY()) / qreal(kDefaultDpi);
    return fixed(margin);
}

std::int32_t blockIndent(const QTextDocument& document, const QTextBlockFormat& format, const QPaintDevice* device)
{
    qreal indent = format.indent();
    if (QTextObject* object = document.objectForFormat(format))
        indent += object->format().toListFormat().indent();
    if (qIsNull(indent))
        return 0;
    return fixed(indent * deviceScale(device) * document.indentWidth());
}

Qt::Alignment visualAlignment(const QTextDocument& document, const QTextBlockFormat& format, Qt::LayoutDirection direction)
{
    Qt::Alignment align = document.defaultTextOption().alignment();
    // Asked by property because alignment() answers left for a format that sets none, which would
    // hide the document's default.
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    return QStyle::visualAlignment(direction, align);
}

BlockExtent layoutBlock(const QTextDocument& document, const QTextBlock& block, const RootFrame& frame,
                        std::int64_t top, const QPaintDevice* device)
{
    QTextLayout* layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();

    std::int32_t extraMargin = 0;
    if (document.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = fixed(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    const std::int32_t indent = blockIndent(document, format, device);
    const bool rightToLeft = direction == Qt::RightToLeft;
    // The indent goes on the side where lines start, the separator mark's room on the side where
    // they end, so right to left swaps them.
    const std::int32_t totalLeftMargin = fixed(format.leftMargin()) + (rightToLeft ? extraMargin : indent);
    const std::int32_t totalRightMargin = fixed(format.rightMargin()) + (rightToLeft ? indent : extraMargin);

    layout->setPosition(QPointF(real(frame.left), real(top)));

    QTextOption option = document.defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    option.setAlignment(visualAlignment(document, format, direction));
    if (format.nonBreakableLines() || document.pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    // Read once before the loop, since the loop changes the option's wrap mode and each overlong
    // line has to be treated by the mode the paragraph began with.
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const std::int32_t xLeft = frame.left;
    const std::int32_t xRight = frame.left + frame.contents;
    const std::int32_t l = xLeft + totalLeftMargin;
    const std::int32_t r = xRight - totalRightMargin;
    const qreal scaling = deviceScale(device);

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
        // Negative margins do not widen a line beyond the frame. The text indent is applied after
        // this limit, so a negative one can still make the first line hang out.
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
                // WrapAnywhere applies to this one line. Afterwards the mode is WordWrap, not the
                // one the paragraph began with, so the lines that follow break at words, and one
                // that overflows comes through here again.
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
        // Relative to the layout, which already stands at the frame's left: with the frame at 256
        // and the line at 576 the x is 320 units, 5 pixels.
        line.setPosition(QPointF(real(left - xLeft), real(y - heights.adjustment)));
        bottom = y + heights.bottom;
        y += heights.height;
        reach = std::max(reach, fixed(line.x() + line.naturalTextWidth()) + totalRightMargin);
    }
    // The last line may end lower than its step says, as bottom comes from the line's own height
    // and the step from the raw one; the block takes the larger.
    y = std::max(y, bottom);
    layout->endLayout();
    return {std::int32_t(y), reach};
}

QRectF drawRootFrame(QPainter* painter, const QTextDocument& document, const RootFrame& frame, const QSizeF& size,
                     const QRectF& clip)
{
    const QBrush background = document.rootFrame()->frameFormat().background();
    if (background != Qt::NoBrush && clip.isValid())
        fillBackground(painter, clip, background, clip.topLeft());
    const QRectF area = QRectF(QPointF(0, 0), size).adjusted(real(frame.leftMargin), 0, -real(frame.rightMargin), 0);
    return clip.isValid() ? (clip & area) : area;
}

void drawBlock(const QAbstractTextDocumentLayout& documentLayout, QPainter* painter,
               const QAbstractTextDocumentLayout::PaintContext& context, const QTextBlock& block, const QRectF& clipRect)
{
    const QTextDocument* document = documentLayout.document();
    const QTextLayout* layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.translate(layout->position());
    if (!block.isVisible() || (context.clip.isValid() && (rect.bottom() < context.clip.y() || rect.top() > context.clip.bottom())))
        return;
    const QTextBlockFormat format = block.blockFormat();
    const QBrush background = format.background();
    if (background != Qt::NoBrush) {
        QRectF filled = rect;
        if (document->pageSize().width() <= 0)
            filled.setRight(clipRect.right());
        // A paragraph with a trailing rule is not filled: its background brush colours the rule at
        // the end.
        if (!format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            fillBackground(painter, filled, background, rect.topLeft());
    }

    QList<QTextLayout::FormatRange> selections;
    const int start = block.position();
    const int length = block.length();
    const QTextCharFormat* selectionFormat = nullptr;
    for (const QAbstractTextDocumentLayout::Selection& range : context.selections) {
        // Positions become relative to the block and are not limited to it: for a block at 100 of
        // length 20, a selection from 90 to 110 gives start -10 and length 20.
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
            // The block's length counts the paragraph separator, so on the last line one more
            // character takes it in.
            if (part.start + part.length == length - 1)
                ++part.length;
            part.format = range.format;
            selections.append(part);
        }
        // A selection that comes in from an earlier paragraph and takes at least one character
        // here also marks the label. The pointer refers into context.selections, which is why the
        // loop goes by reference; with several, the last one wins.
        if (selectionStart < 0 && selectionEnd >= 1)
            selectionFormat = &range.format;
    }

    const QTextObject* object = document->objectForFormat(format);
    if (object && object->format().toListFormat().style() != QTextListFormat::ListStyleUndefined)
        drawListItem(documentLayout, painter, context, block, selectionFormat);

    const QPen oldPen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, clipRect);

    // From 0 up the cursor is a document position; below -1 it counts within the input method's
    // text: -2 is its start, -5 three characters on. -1 draws no caret.
    if ((context.cursorPosition >= start && context.cursorPosition < start + length)
        || (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())) {
        int at = context.cursorPosition;
        if (at < -1)
            at = layout->preeditAreaPosition() - (at + 2);
        else
            at -= start;
        // The width QTextEdit gives its caret (QtAssumptionsTest: "QTextEdit gives the layout its
        // caret's width as the property cursorWidth").
        bool ok = false;
        int cursorWidth = documentLayout.property("cursorWidth").toInt(&ok);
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
        // A length of 1 is the separator alone: an empty paragraph has its rule at half height,
        // one with text along its bottom.
        const qreal y = block.length() == 1 ? rect.top() + rect.height() / 2 : rect.bottom();
        // Centred: a rule of 50 percent in a paragraph from 0 to 400 runs from 100 to 300.
        const qreal middle = rect.left() + rect.width() / 2;
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    painter->setPen(oldPen);
}

HitPoint hitTest(const QTextBlock& block, const QTextLayout& layout, const QPointF& point, int* position,
                 Qt::HitTestAccuracy accuracy)
{
    QRectF textRect = layout.boundingRect();
    textRect.translate(layout.position());
    *position = block.position();
    // The top margin belongs to this paragraph: a point in it goes on to the loop, where every
    // line lies below it and the offset stays 0.
    if (point.y() < textRect.top() - block.blockFormat().topMargin())
        return HitPoint::Before;
    if (point.y() > textRect.bottom()) {
        *position += block.length();
        return HitPoint::After;
    }
    const QPointF inside = point - layout.position();
    HitPoint hit = HitPoint::Inside;
    int offset = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF lineRect = line.naturalTextRect();
        // Between two lines no line contains the point. The line above then gives its end and the
        // one below cannot raise it, so the hit falls where the two meet.
        if (lineRect.top() > inside.y()) {
            offset = qMin(offset, line.textStart());
        } else if (lineRect.bottom() <= inside.y()) {
            offset = qMax(offset, line.textStart() + line.textLength());
        } else {
            if (lineRect.left() <= inside.x() && lineRect.right() >= inside.x())
                hit = HitPoint::Exact;
            offset = line.xToCursor(inside.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                         : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    *position += offset;
    return hit;
}

HitSearch::HitSearch(const QTextBlock& first)
    : m_position(first.position())
    , m_block(first)
{
}

bool HitSearch::take(HitPoint hit, int position, const QTextBlock& block)
{
    if (hit >= HitPoint::Inside) {
        m_hit = hit;
        m_position = position;
        m_block = block;
        return true;
    }
    // The block is left alone here, so after a point below everything block() is still the first
    // paragraph. Hits at 10 and then 20 leave 20.
    if (hit == HitPoint::After && position > m_position) {
        m_hit = hit;
        m_position = position;
    }
    return false;
}

QPointF hitPoint(const QPointF& point)
{
    return QPointF(real(fixed(point.x())), real(fixed(point.y())));
}

int hitPosition(const QTextDocument& document, const HitSearch& search, Qt::HitTestAccuracy accuracy)
{
    if (accuracy == Qt::ExactHit && search.hit() != HitPoint::Exact)
        return -1;
    int last = document.rootFrame()->lastPosition();
    if (!search.block().layout()->preeditAreaText().isEmpty())
        last += int(search.block().layout()->preeditAreaText().length());
    // A point below the last paragraph yields its position plus its length: for a lone "abc" that
    // is 4, and the last position is 3.
    return std::clamp(search.position(), 0, last);
}

void resizeInlineObject(QTextObjectInterface& handler, QTextDocument* document, QTextInlineObject item,
                        int posInDocument, const QTextFormat& format)
{
    const QTextCharFormat character = format.toCharFormat();
    const QSizeF size = handler.intrinsicSize(document, posInDocument, format);
    item.setWidth(size.width());
    if (character.verticalAlignment() == QTextCharFormat::AlignMiddle) {
        const QFontMetrics metrics(character.font());
        // The object's middle is raised above the baseline: height 20 and x-height 8 give halfX 4,
        // ascent 12 and descent 8, which still add up to 20.
        const qreal halfX = metrics.xHeight() / 2.;
        item.setAscent((size.height() + halfX) / 2.);
        item.setDescent((size.height() - halfX) / 2.);
    } else {
        item.setDescent(0);
        item.setAscent(size.height());
    }
}

} // namespace QtLayoutSteps
