#pragma once

// The rich-text editor control. Its plain text and its selection positions count
// a paragraph or line break as two characters (CR LF), consistently, so a position
// found in Text() is a valid SelStart. What the text engine decides (how a document is
// filled and laid out, when the whole of it is waited for) it asks of its TextEngine; the
// control keeps the widget's behaviour and the component's API.

#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

class QMimeData;
class QPainter;
class TextEngine;
namespace rtf {
struct Document;
}

class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);

    /// The modified flag: set by any change of the text, cleared by the document commands.
    bool Modified() const;
    void setModified(bool modified);

    /// Removes the whole text; what is typed next takes the default character format.
    void Clear();

    /// The base font, also the default character format of text without a format of its own.
    void setBaseFont(const QFont& font);

    // Text and selection (TRichEditText.cpp).

    /// The whole plain text, each paragraph or line break as CR LF.
    QString Text() const;
    /// Where the selection starts, in Text() positions.
    int SelStart() const;
    /// How many Text() characters the selection covers.
    int SelLength() const;
    /// Selects `length` characters from `start` (Text() positions) and scrolls the caret into view.
    void select(int start, int length);
    /// The first Text() position at which `text` occurs, compared character by character;
    /// -1 when it does not occur or is empty.
    int findFirst(const QString& text) const;

    // Appearance and painting (TRichEditAppearance.cpp).

    /// The background colour of the editing area; it belongs to the control, not to the document.
    QColor Color() const;
    void setColor(const QColor& color);
    /// The base font's colour, clWindowText when automatic. Text without a colour of its own follows it.
    QColor baseFontColor() const;
    /// Sets the base font's colour and applies the base font as the default character format.
    void setBaseFontColor(const QColor& color);
    /// Gives the selection, or with nothing selected the text typed next at the caret, the colour
    /// (clWindowText: automatic), face, character set, style and size in whole points of `font`.
    void setSelAttributes(const QFont& font, const QColor& color, int charset);
    /// Paints at once what waits to be painted, and marks nothing for painting.
    void paintPending();

    // Content through the RTF library (TRichEditStreams.cpp).

    /// Replaces the whole content by `document`.
    void setContent(const rtf::Document& document);
    /// The whole content as a document model.
    rtf::Document content() const;
    /// Reads a document file (RTF, or plain text when it is not RTF); the content is
    /// replaced only when the reading succeeded. Throws the stream failures.
    void LoadFromFile(const QString& fileName);
    /// Writes the whole content as RTF; an existing file is replaced only by a complete
    /// new one. Throws the stream failures.
    void SaveToFile(const QString& fileName);

    /// The document, whole: while a large file's document is still being built after its
    /// first screens were shown (StagedFill.h), it is waited for and shown first. Every
    /// use of the content goes through these two; QTextEdit's document() and textCursor()
    /// give the document shown, which may be the first screens only.
    QTextDocument* wholeDocument() const;
    /// The cursor of the whole document (see wholeDocument()).
    QTextCursor wholeCursor() const;
    /// True while a large file's document is still being built, and until what the user did
    /// meanwhile has been done to it.
    bool filling() const;
    /// True while the user's input waits for the editor (a fill, or a layout a key needs);
    /// the window answers meanwhile.
    bool busy() const;

    // Printing (TRichEditPrint.cpp).

    /// Lays out and draws the text from Text() position `start` into `pageTwips` on `painter`;
    /// returns the first position that did not fit, or -1 on failure.
    int formatRange(QPainter& painter, const QRect& pageTwips, int start);
    /// Prints the whole content on the current printer, the job named after `title`.
    void Print(const QString& title);

private:
    class PrintLayout;
    /// The layout that formatRange keeps between pages, so a job lays the document out once.
    std::shared_ptr<PrintLayout> m_printLayout;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Clipboard formats (TRichEditClipboard.cpp).
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void showSelection(bool shown);
    void selectForwardBeforeTyping();
    /// After a key that made the view follow the caret sideways from `shownFrom`, takes it on by a step.
    void scrollOnInSteps(int shownFrom);
    void keepShownParagraphsShaped();
    void releaseShapedParagraphs();

    QList<QTextCursor> m_shapedParagraphs; ///< in the paragraphs that keep their shaped glyphs, oldest first
    QPointer<QTextDocument> m_shapedDocument; ///< the document shown when they were last looked at
    int m_shapedRevision = -1;                ///< and its revision then

    // Removing a large document whole (TRichEdit.cpp).
    class WholeRemoval;
    /// True when the whole of a large document is selected and may be removed.
    bool wholeLargeDocumentSelected() const;
    /// When the whole of a large document is selected, shows an empty one in its place, whose
    /// first undo step shows the old one again; returns false, doing nothing, otherwise.
    bool removeWholeDocument();

    QColor m_baseFontColor; ///< invalid while the base font has the automatic colour

    /// What the control asks of the text engine: the content filled, waited for and indexed,
    /// the layout of large documents, the caret after large insertions.
    TextEngine* m_engine = nullptr;
};
