#pragma once

// The steps of Qt's own document layout that OnDemandLayout takes for one paragraph, copied
// from Qt 6.4 (qtbase src/gui/text/qtextdocumentlayout.cpp, as in Qt 6.4.2): a paragraph laid
// out here has the same lines, at the same places, drawn with the same pixels, and the same
// point hits the same character, as in Qt's layout. Each function names the Qt code it follows:
//
//   rootFrame         QTextDocumentLayoutPrivate::layoutFrame, for the root frame's margins and width
//   marginBetween     QTextDocumentLayoutPrivate::layoutFlow, the margin between two paragraphs
//   blockIndent       QTextDocumentLayoutPrivate::blockIndent
//   visualAlignment   the alignment QTextDocumentLayoutPrivate::layoutBlock gives a paragraph
//   layoutBlock       QTextDocumentLayoutPrivate::layoutBlock, with the line-height rules of
//                     getLineHeightParams
//   drawRootFrame     the root frame's background in QTextDocumentLayoutPrivate::drawFrame
//   drawBlock         QTextDocumentLayoutPrivate::drawBlock
//   drawListItem      QTextDocumentLayoutPrivate::drawListItem
//   hitTest           QTextDocumentLayoutPrivate::hitTest(QTextBlock, ...), and HitSearch the
//                     walk over a frame's paragraphs in hitTest(QTextFrame::Iterator, ...)
//   hitPosition       the end of QTextDocumentLayout::hitTest
//   resizeInlineObject QTextDocumentLayout::resizeInlineObject
//
// Lengths are Qt's layout's own, QFixed: 1/64 of a pixel, a real number cut towards zero, added
// up as Qt adds them. A Qt upgrade that changes any of these is found by OnDemandLayoutTest,
// which lays every real file out both ways and compares lines, hits and pixels; this file is
// then brought in line with the new qtextdocumentlayout.cpp.

#include <QAbstractTextDocumentLayout>
#include <QPointF>
#include <QTextBlock>

#include <cstdint>

class QPaintDevice;
class QPainter;
class QTextDocument;
class QTextInlineObject;
class QTextLayout;
class QTextObjectInterface;

namespace QtLayoutSteps {

/// Qt's layout's unit, QFixed: 1/64 of a pixel.
inline constexpr std::int32_t kUnit = 64;

/// `value` in Qt's layout's units, cut towards zero as QFixed::fromReal cuts it.
inline std::int32_t fixed(qreal value)
{
    return std::int32_t(value * qreal(kUnit));
}

/// `value`, in Qt's layout's units, in pixels.
inline qreal real(std::int64_t value)
{
    return qreal(value) / qreal(kUnit);
}

/// The factor by which lengths given for Qt's default resolution are drawn on `device`.
qreal deviceScale(const QPaintDevice* device);

/// The document's root frame, in Qt's layout's units.
struct RootFrame {
    std::int32_t left = 0;        ///< the text area's left edge
    std::int32_t top = 0;         ///< the first paragraph's top
    std::int32_t bottom = 0;      ///< below the last paragraph
    std::int32_t contents = 0;    ///< the text area's width (none or less with lines unwrapped)
    std::int32_t margins = 0;     ///< the frame's width besides its text area
    std::int32_t leftMargin = 0;
    std::int32_t rightMargin = 0;
};

/// The root frame of `document` laid out for `device`.
RootFrame rootFrame(const QTextDocument& document, const QPaintDevice* device);

/// The space between a paragraph formatted `above` and the next one, formatted `below`.
std::int32_t marginBetween(const QTextBlockFormat& above, const QTextBlockFormat& below, const QPaintDevice* device);

/// How far a paragraph formatted `format` is indented, its list's indent included.
std::int32_t blockIndent(const QTextDocument& document, const QTextBlockFormat& format, const QPaintDevice* device);

/// The alignment a paragraph formatted `format` is laid out with, in `direction`.
Qt::Alignment visualAlignment(const QTextDocument& document, const QTextBlockFormat& format, Qt::LayoutDirection direction);

/// What laying out a paragraph gives: its height and how far its lines reach.
struct BlockExtent {
    std::int32_t height = 0; ///< from the top of its first line to below its last
    std::int32_t reach = 0;  ///< from the left of the text area to the end of its longest line
};

/// Lays `block` (a visible one) out in `frame` of `document`, its top at `top`, and places it there.
BlockExtent layoutBlock(const QTextDocument& document, const QTextBlock& block, const RootFrame& frame,
                        std::int64_t top, const QPaintDevice* device);

/// Fills the root frame's background; the area its paragraphs are drawn in, within `clip`,
/// is returned. `size` is the document's.
QRectF drawRootFrame(QPainter* painter, const QTextDocument& document, const RootFrame& frame, const QSizeF& size,
                     const QRectF& clip);

/// Draws `block`, laid out and placed, as Qt's layout of `layout`'s document draws it.
void drawBlock(const QAbstractTextDocumentLayout& layout, QPainter* painter,
               const QAbstractTextDocumentLayout::PaintContext& context, const QTextBlock& block, const QRectF& clipRect);

/// Where a point falls against one paragraph, in the order Qt ranks them.
enum class HitPoint { Before, After, Inside, Exact };

/// Where `point` falls in `block`, laid out as `layout`; `*position` is set to the document
/// position it hits.
HitPoint hitTest(const QTextBlock& block, const QTextLayout& layout, const QPointF& point, int* position,
                 Qt::HitTestAccuracy accuracy);

/// The hits of a point in paragraphs from the top down, kept as Qt keeps them: the first
/// paragraph the point is in ends the search; of those it is after, the furthest on counts.
class HitSearch {
public:
    /// Starts at the start of `first`, the point before it.
    explicit HitSearch(const QTextBlock& first);
    /// Takes the hit `hit` at `position` in `block`; true when the search is over.
    bool take(HitPoint hit, int position, const QTextBlock& block);
    HitPoint hit() const { return m_hit; }
    int position() const { return m_position; }
    /// The paragraph the point is in, else the first one.
    const QTextBlock& block() const { return m_block; }

private:
    HitPoint m_hit = HitPoint::Before;
    int m_position = 0;
    QTextBlock m_block;
};

/// The point taken in Qt's layout's units, as Qt's hit test takes it first.
QPointF hitPoint(const QPointF& point);

/// The answer of a hit test that found `search`: -1 for an exact hit not found, else its
/// position within the document (and the input method's text being composed in its paragraph).
int hitPosition(const QTextDocument& document, const HitSearch& search, Qt::HitTestAccuracy accuracy);

/// Gives `item` the size `handler` gives the object formatted `format` at `posInDocument`.
void resizeInlineObject(QTextObjectInterface& handler, QTextDocument* document, QTextInlineObject item,
                        int posInDocument, const QTextFormat& format);

} // namespace QtLayoutSteps
