#pragma once

// The layout of a large document of paragraphs only (no tables), which lays out the paragraphs
// shown and no others. Qt's own layout goes from the top down: to show the end of a document
// of megabytes it shapes every paragraph before it, seconds of work. Here every paragraph has
// its place from the start, its height estimated from its format until it is laid out; what
// is shown, or asked about, is laid out where it stands, and the rest is laid out between
// events, a few milliseconds at a time. Each paragraph is laid out exactly as Qt's layout does
// it (the same lines, at the same places: the steps copied from Qt are in QtLayoutSteps), so
// that a document looks the same in either; once the whole is laid out, it is where Qt's
// layout would have put it.
//
// Where a laid-out paragraph turns out taller or shorter than estimated above the part shown,
// the view given to setView is scrolled by as much, so that what is shown does not move.

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>

#include "layout/QtLayoutSteps.h"
#include "layout/RowHeights.h"

#include <cstdint>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class QTextDocument;
class QTextLayout;

class OnDemandLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    /// Changed paragraphs up to this many are laid out at once; more are estimated (a paste of
    /// megabytes, the undo of deleting everything) and laid out as they are shown.
    static constexpr int kLaidAtOnce = 64;
    /// The most one turn of the event loop gives to laying out what is not shown.
    static constexpr int kTurnMs = 8;
    /// Paragraphs estimated in the font of the one this many before them, at most.
    static constexpr int kSampled = 32;
    /// After a key, a click, a turn of the wheel or a move of the caret in the view, the layout
    /// of what is not shown waits this long, so that typing and scrolling have the processor to
    /// themselves.
    static constexpr int kRestAfterInputMs = 150;
    /// Above a paragraph asked about, a screen of the document is laid out too, so that the
    /// screen it is shown in holds no estimate; without a view, this much.
    static constexpr int kAroundPixels = 1024;

    /// Whether `document` can be laid out here: made of paragraphs alone. Meant for the large
    /// documents, those that open in stages; a small one takes no time in Qt's layout.
    static bool suits(const QTextDocument& document);
    /// The layout of `document` when it is one of these, else null.
    static OnDemandLayout* of(const QTextDocument* document);

    explicit OnDemandLayout(QTextDocument* document);
    ~OnDemandLayout() override;

    /// The view whose part shown is kept in place while paragraphs above it are laid out.
    void setView(QAbstractScrollArea* view);
    /// True once every paragraph is laid out.
    bool whole() const;
    /// Whether the view shows this document (or there is no view).
    bool shown() const;
    /// Lays out every paragraph not laid out yet.
    void finish();
    /// Lays out the paragraphs from the top down to `y`, so that what lies there is where it is.
    void layOutDownTo(qreal y);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat& format) override;

private:
    // Lengths are Qt's layout's own: 1/64 of a pixel, added up exactly as Qt adds them.
    struct Row {
        std::int32_t before = 0; // the margin between this paragraph and the one above
        std::int32_t body = 0;   // its lines
        std::int32_t right = 0;  // how far its lines reach, from the left of the text area
        bool laid = false;
    };

    void rebuild() const;
    void relayAll() const;
    void ensureRows() const
    {
        if (m_stale)
            rebuild();
        else if (m_relayAll)
            relayAll();
    }
    QtLayoutSteps::RootFrame frame() const;
    std::int32_t marginBefore(const QTextBlock& block, const QTextBlock& previous) const;
    QPair<qreal, qreal> lineHeightsOf(const QTextBlock& block) const;
    std::int32_t estimate(const QTextBlock& block, const QTextBlockFormat& format, const QPair<qreal, qreal>& heights) const;
    void layRow(int row, const QTextBlock& block) const;
    void layAround(int row, const QTextBlock& block) const;
    void place(int row, const QTextBlock& block) const;
    /// The paragraph's layout, laid out and in its place.
    const QTextLayout* ready(int row, const QTextBlock& block) const;
    void setBody(int row, std::int32_t body, std::int32_t right) const;
    std::int64_t rowTop(int row) const;
    int rowAt(std::int64_t y) const;
    std::int64_t height() const;
    std::int32_t contentsWidth() const;
    void notice(const QTextBlockFormat& format) const;
    void turn();
    void sizeMayHaveChanged() const;
    void emitSize();
    void buildSums() const;

    mutable QtLayoutSteps::RootFrame m_frame;
    mutable QHash<int, QPair<qreal, qreal>> m_metrics; // a character format's line heights
    mutable std::vector<Row> m_rows;
    mutable RowHeights m_heights; // each row's margin and body, summed
    mutable bool m_stale = true;    // the rows are to be made again from the paragraphs
    mutable bool m_relayAll = false; // the rows stand, every paragraph is to be laid out again
    mutable bool m_relayMargins = false; // and the margins between them worked out again
    mutable bool m_widthStale = false;
    mutable std::int32_t m_width = 0;
    mutable bool m_hasAlignment = false;
    mutable int m_unlaid = 0;
    mutable int m_nextUnlaid = 0;
    mutable bool m_sizeDue = false;
    QSizeF m_lastSize;
    double m_scrollCarry = 0;
    mutable QTimer m_idle;
    QPointer<QAbstractScrollArea> m_view;
    QElapsedTimer m_lastInput;
    QMetaObject::Connection m_caretMoves;
    std::unique_ptr<QTextDocument> m_imageSource;
};
