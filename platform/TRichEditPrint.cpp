#include "TRichEdit.h"

#include "index/PlainTextIndex.h"
#include "Printer.h"
#include "bridge/RichTextLists.h"
#include "bridge/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

using RichTextBridge::kTwipsPerInch;
// The document is laid out at the resolution its pixel-sized fonts are designed for, the
// editor's, and the painter scales that to the printer's resolution.
constexpr int kLayoutDpi = RichTextBridge::kPixelsPerInch;
constexpr int kJobNameLength = 31;
constexpr qreal kEdgeInset = 1.0 / 16;
// A line may reach this far past the page's right edge before it counts as too wide.
constexpr qreal kWidthTolerance = 0.5;

qreal twipsToLayout(int twips)
{
    return qreal(twips) * kLayoutDpi / kTwipsPerInch;
}

} // namespace

// A copy of the document laid out once for one page width, its lines wrapped to that
// width (the screen keeps its unwrapped lines). Pages are cut from it line by line, from
// any start position, like the control's own format-range request: a page ends before
// the first line that would cross its bottom edge and before a paragraph that starts a
// new page; a line too tall or too wide for any page gets a page of its own, scaled
// down to fit. Nothing of the document is left off the paper.
class TRichEdit::PrintLayout {
public:
    PrintLayout(const QTextDocument& source, int pageWidthTwips)
        : m_device(1, 1, QImage::Format_RGB32)
        , m_document(source.clone())
        , m_index(source.toRawText())
        , m_revision(source.revision())
        , m_pageWidthTwips(pageWidthTwips)
    {
        const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
        m_device.setDotsPerMeterX(dotsPerMeter);
        m_device.setDotsPerMeterY(dotsPerMeter);
        m_document->documentLayout()->setPaintDevice(&m_device);
        m_document->setDocumentMargin(0);
        QTextOption option = m_document->defaultTextOption();
        // Words are kept whole where they fit; a word longer than the page is broken
        // rather than cut at the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_document->setDefaultTextOption(option);
        m_document->setPageSize(QSizeF(twipsToLayout(pageWidthTwips), -1));
        m_document->documentLayout()->documentSize();
        collectLines();
    }

    bool fits(const QTextDocument& source, int pageWidthTwips) const
    {
        return m_revision == source.revision() && m_pageWidthTwips == pageWidthTwips;
    }
    bool fitsWidth(int pageWidthTwips) const { return m_pageWidthTwips == pageWidthTwips; }

    /// The Text() length of the copy.
    int textLength() const { return m_index.textLength(); }

    int drawPage(QPainter& painter, const QRect& pageTwips, int start, const QColor& textColour) const
    {
        if (start < 0 || start > textLength() || pageTwips.isEmpty())
            return -1;
        if (start == textLength() && start > 0)
            return start;

        const int cursorPosition = m_index.toCursorPosition(start);
        const auto first = std::prev(std::upper_bound(m_lines.begin(), m_lines.end(), cursorPosition,
                                                      [](int position, const Line& line) { return position < line.position; }));
        const Band band = bandFrom(first->top, twipsToLayout(pageTwips.width()), twipsToLayout(pageTwips.height()));

        const QRectF area(0, band.top, band.width, band.bottom - band.top);
        const QPaintDevice* device = painter.device();
        painter.save();
        painter.translate(qreal(pageTwips.left()) * device->logicalDpiX() / kTwipsPerInch,
                          qreal(pageTwips.top()) * device->logicalDpiY() / kTwipsPerInch);
        painter.scale(band.scale * device->logicalDpiX() / kLayoutDpi, band.scale * device->logicalDpiY() / kLayoutDpi);
        painter.translate(0, -band.top);
        painter.setClipRect(area, Qt::IntersectClip);
        const qreal restTop = drawContinuedParagraph(painter, area, textColour);
        if (restTop < area.bottom()) {
            QAbstractTextDocumentLayout::PaintContext context;
            // Qt draws every line that touches the clip's edge; the lines on either side
            // belong to other pages, and what is clipped away still reaches the page's text.
            context.clip = QRectF(area.left(), restTop, area.width(), area.bottom() - restTop)
                               .adjusted(0, kEdgeInset, 0, -kEdgeInset);
            context.palette.setColor(QPalette::Text, textColour);
            m_document->documentLayout()->draw(&painter, context);
            RichTextBridge::drawListLabels(painter, *m_document, context.clip, textColour);
        }
        painter.restore();

        return band.next < 0 ? textLength() : m_index.toTextPosition(m_lines[band.next].position);
    }

private:
    struct Line {
        int position; ///< cursor position of the line's first character
        qreal top;
        qreal bottom;
        qreal right;
        bool startsPage; ///< the first line of a paragraph that begins a new page
        qreal rowTop = 0;    ///< the top of the table row the line is in (of the outermost table), else its own
        qreal rowBottom = 0; ///< the bottom of that row, else its own
    };

    /// What one page shows: the layout's strip from top to bottom, drawn at `scale`.
    struct Band {
        qreal top = 0;
        qreal bottom = 0;
        qreal width = 0;
        qreal scale = 1;
        int next = -1; ///< the line that begins the next page, -1 at the end
    };

    Band bandFrom(qreal top, qreal pageWidth, qreal pageHeight) const
    {
        const auto from = std::lower_bound(m_byTop.begin(), m_byTop.end(), top,
                                           [this](int line, qreal y) { return m_lines[line].top < y; });
        Q_ASSERT(from != m_byTop.end());
        const Line& head = m_lines[*from];
        Band band;
        band.top = top;
        band.width = pageWidth;
        const qreal limit = top + pageHeight;
        if (head.bottom <= limit && head.right <= pageWidth + kWidthTolerance) {
            // The page ends at the first line, in order down the page, that crosses its
            // bottom edge, is too wide, or begins a new page...
            qreal bottom = std::numeric_limits<qreal>::infinity();
            for (auto at = from; at != m_byTop.end() && m_lines[*at].top < bottom; ++at) {
                const Line& line = m_lines[*at];
                if (line.bottom > limit || (line.top > top && (line.startsPage || line.right > pageWidth + kWidthTolerance)))
                    bottom = line.top;
            }
            // ...and above every line beside it that it would cut, as a table's cells
            // stand side by side, and above a table row that starts on this page and that
            // it would cut, unless the row is taller than a page.
            for (bool moved = true; moved;) {
                moved = false;
                for (auto at = from; at != m_byTop.end() && m_lines[*at].top < bottom; ++at) {
                    const Line& line = m_lines[*at];
                    if (line.bottom > bottom) {
                        bottom = line.top;
                        moved = true;
                        break;
                    }
                    if (line.rowBottom > bottom && line.rowTop > top && line.rowTop < bottom
                        && line.rowBottom - line.rowTop <= pageHeight) {
                        bottom = line.rowTop;
                        moved = true;
                        break;
                    }
                }
            }
            if (bottom > top) {
                band.bottom = std::min(bottom, limit);
                band.next = nextLine(bottom);
                return band;
            }
        }
        // A line that no page holds comes out alone, with whatever stands beside it,
        // scaled down to the page.
        qreal bottom = head.bottom;
        qreal right = head.right;
        for (auto at = from; at != m_byTop.end() && m_lines[*at].top < bottom; ++at) {
            bottom = std::max(bottom, m_lines[*at].bottom);
            right = std::max(right, m_lines[*at].right);
        }
        band.bottom = bottom;
        band.width = std::max(right, pageWidth);
        band.scale = std::min({qreal(1), pageHeight / std::max(bottom - top, qreal(1)), pageWidth / std::max(right, qreal(1))});
        band.next = nextLine(bottom);
        return band;
    }

    // Qt draws a paragraph from the line above the clip down, and the line above, though
    // clipped away, still reaches the page's text (a PDF's, for one). A paragraph that the
    // page begins in its middle is drawn here line by line from the page's top; the rest
    // of the page is left to Qt from where this paragraph ends.
    qreal drawContinuedParagraph(QPainter& painter, const QRectF& area, const QColor& textColour) const
    {
        const QTextBlock block = m_document->findBlock(m_lines[*firstAt(area.top())].position);
        const QTextLayout* layout = block.layout();
        const QTextCursor place(block);
        if (!layout || block.position() == m_lines[*firstAt(area.top())].position || place.currentTable()
            || place.currentFrame() != m_document->rootFrame())
            return area.top();
        const QRectF blockArea = m_document->documentLayout()->blockBoundingRect(block);
        const QBrush background = block.blockFormat().background();
        painter.save();
        if (background.style() != Qt::NoBrush)
            painter.fillRect(QRectF(blockArea.left(), area.top(), blockArea.width(), blockArea.bottom() - area.top()),
                             background);
        painter.setPen(textColour);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = blockArea.top() + line.y();
            if (top >= area.top() - kEdgeInset && top + line.height() <= area.bottom() + kEdgeInset)
                line.draw(&painter, blockArea.topLeft());
        }
        painter.restore();
        return blockArea.bottom();
    }

    std::vector<int>::const_iterator firstAt(qreal y) const
    {
        return std::lower_bound(m_byTop.begin(), m_byTop.end(), y,
                                [this](int line, qreal top) { return m_lines[line].top < top; });
    }

    /// The first line down the page that begins at or below `y`; -1 when there is none.
    int nextLine(qreal y) const
    {
        const auto at = std::lower_bound(m_byTop.begin(), m_byTop.end(), y,
                                         [this](int line, qreal top) { return m_lines[line].top < top; });
        return at == m_byTop.end() ? -1 : *at;
    }

    void collectLines()
    {
        bool breakAfterPrevious = false;
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (!block.isVisible() || !layout)
                continue;
            const QTextFormat::PageBreakFlags breaks = block.blockFormat().pageBreakPolicy();
            const bool startsPage = breakAfterPrevious || breaks.testFlag(QTextFormat::PageBreak_AlwaysBefore);
            breakAfterPrevious = breaks.testFlag(QTextFormat::PageBreak_AlwaysAfter);
            const QRectF blockArea = m_document->documentLayout()->blockBoundingRect(block);
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal top = blockArea.top() + line.y();
                m_lines.push_back({block.position() + line.textStart(), top, top + line.height(),
                                   blockArea.left() + line.x() + line.naturalTextWidth(), startsPage && i == 0});
            }
        }
        keepRowsTogether();
        if (m_lines.empty())
            m_lines.push_back({0, 0, 0, 0, false});
        m_lines.front().position = 0;
        m_byTop.resize(m_lines.size());
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            m_byTop[i] = int(i);
        std::stable_sort(m_byTop.begin(), m_byTop.end(),
                         [this](int left, int right) { return m_lines[left].top < m_lines[right].top; });
    }

    // Each line of a table's cell learns the extent of its row in the outermost table.
    void keepRowsTogether()
    {
        for (Line& line : m_lines) {
            line.rowTop = line.top;
            line.rowBottom = line.bottom;
        }
        if (m_document->rootFrame()->childFrames().isEmpty())
            return;
        std::map<std::pair<const QTextTable*, int>, std::pair<qreal, qreal>> rows;
        std::vector<std::pair<const QTextTable*, int>> rowOfLine(m_lines.size(), {nullptr, 0});
        for (std::size_t index = 0; index < m_lines.size(); ++index) {
            QTextCursor place(m_document.get());
            place.setPosition(m_lines[index].position);
            QTextTable* table = place.currentTable();
            if (table == nullptr)
                continue;
            while (auto* around = qobject_cast<QTextTable*>(table->parentFrame()))
                table = around;
            const int row = table->cellAt(m_lines[index].position).row();
            const auto key = std::pair<const QTextTable*, int>(table, row);
            const auto [at, added] = rows.try_emplace(key, m_lines[index].top, m_lines[index].bottom);
            if (!added) {
                at->second.first = std::min(at->second.first, m_lines[index].top);
                at->second.second = std::max(at->second.second, m_lines[index].bottom);
            }
            rowOfLine[index] = key;
        }
        for (std::size_t index = 0; index < m_lines.size(); ++index) {
            if (rowOfLine[index].first == nullptr)
                continue;
            const auto& extent = rows[rowOfLine[index]];
            m_lines[index].rowTop = extent.first;
            m_lines[index].rowBottom = extent.second;
        }
    }

    QImage m_device;
    std::unique_ptr<QTextDocument> m_document;
    PlainTextIndex m_index;
    std::vector<Line> m_lines; ///< in the document's order
    std::vector<int> m_byTop;  ///< indices into m_lines, in order down the page
    int m_revision;
    int m_pageWidthTwips;
};
int TRichEdit::formatRange(QPainter& painter, const QRect& pageTwips, int start)
{
    const bool jobLayout = m_printLayout && Printer()->Printing() && m_printLayout->fitsWidth(pageTwips.width());
    if (!jobLayout && !(m_printLayout && m_printLayout->fits(*wholeDocument(), pageTwips.width())))
        m_printLayout = std::make_shared<PrintLayout>(*wholeDocument(), pageTwips.width());
    return m_printLayout->drawPage(painter, pageTwips, start, palette().color(QPalette::Text));
}

void TRichEdit::Print(const QString& title)
{
    TPrinter* printer = Printer();
    printer->setTitle(title.left(kJobNameLength));
    printer->BeginDoc();
    struct JobEnd {
        TPrinter* printer;
        ~JobEnd() { printer->EndDoc(); }
    } jobEnd{printer};

    const QRect page(0, 0, printer->PageWidth() * kTwipsPerInch / printer->pixelsPerInchX(),
                     printer->PageHeight() * kTwipsPerInch / printer->pixelsPerInchY());
    // The job prints the document as it was when the job started, whatever the user
    // types between its pages.
    const auto layout = std::make_shared<PrintLayout>(*wholeDocument(), page.width());
    m_printLayout = layout;
    const int length = layout->textLength();
    QPointer<TRichEdit> alive(this);

    int start = 0;
    for (;;) {
        const int next = formatRange(printer->Canvas(), page, start);
        if (next == -1 || next >= length || next <= start)
            break;
        printer->NewPage();
        start = next;
        QCoreApplication::processEvents();
        if (!alive)
            return;
        m_printLayout = layout;
    }
    m_printLayout.reset();
}
