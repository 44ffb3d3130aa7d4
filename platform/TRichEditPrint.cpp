#include "TRichEdit.h"

#include "PlainTextIndex.h"
#include "Printer.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int kTwipsPerInch = 1440;
// The document is laid out at the resolution its pixel-sized fonts are designed for,
// and the painter scales that to the printer's resolution.
constexpr int kLayoutDpi = 96;
constexpr int kJobNameLength = 31;
constexpr qreal kEdgeInset = 1.0 / 16;

qreal twipsToLayout(int twips)
{
    return qreal(twips) * kLayoutDpi / kTwipsPerInch;
}

} // namespace

// A copy of the document laid out once, without wrapping, for one page width. Pages
// are cut from it line by line, from any start position, like the control's own
// format-range request.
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
        option.setWrapMode(QTextOption::NoWrap);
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
        const qreal top = first->top;
        const qreal limit = top + twipsToLayout(pageTwips.height());
        auto next = first;
        while (next != m_lines.end() && next->bottom <= limit)
            ++next;
        if (next == first)
            return start; // a line taller than the page: nothing fits

        const qreal bottom = std::prev(next)->bottom;
        const QRectF area(0, top, twipsToLayout(pageTwips.width()), bottom - top);
        const QPaintDevice* device = painter.device();
        painter.save();
        painter.translate(qreal(pageTwips.left()) * device->logicalDpiX() / kTwipsPerInch,
                          qreal(pageTwips.top()) * device->logicalDpiY() / kTwipsPerInch);
        painter.scale(qreal(device->logicalDpiX()) / kLayoutDpi, qreal(device->logicalDpiY()) / kLayoutDpi);
        painter.translate(0, -top);
        painter.setClipRect(area, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        // Qt draws every line that touches the clip's edge; the lines on either side
        // belong to other pages, and what is clipped away still reaches the page's text.
        context.clip = area.adjusted(0, kEdgeInset, 0, -kEdgeInset);
        context.palette.setColor(QPalette::Text, textColour);
        m_document->documentLayout()->draw(&painter, context);
        painter.restore();

        return next == m_lines.end() ? textLength() : m_index.toTextPosition(next->position);
    }

private:
    struct Line {
        int position; ///< cursor position of the line's first character
        qreal top;
        qreal bottom;
    };

    void collectLines()
    {
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (!block.isVisible() || !layout)
                continue;
            const qreal blockTop = m_document->documentLayout()->blockBoundingRect(block).top();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal top = blockTop + line.y();
                m_lines.push_back({block.position() + line.textStart(), top, top + line.height()});
            }
        }
        if (m_lines.empty())
            m_lines.push_back({0, 0, 0});
        m_lines.front().position = 0;
    }

    QImage m_device;
    std::unique_ptr<QTextDocument> m_document;
    PlainTextIndex m_index;
    std::vector<Line> m_lines;
    int m_revision;
    int m_pageWidthTwips;
};

int TRichEdit::formatRange(QPainter& painter, const QRect& pageTwips, int start)
{
    const bool jobLayout = m_printLayout && Printer()->Printing() && m_printLayout->fitsWidth(pageTwips.width());
    if (!jobLayout && !(m_printLayout && m_printLayout->fits(*document(), pageTwips.width())))
        m_printLayout = std::make_shared<PrintLayout>(*document(), pageTwips.width());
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
    const auto layout = std::make_shared<PrintLayout>(*document(), page.width());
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
