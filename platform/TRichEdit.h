#pragma once

// The rich-text editor control. Its plain text and its selection positions count
// a paragraph or line break as two characters (CR LF), consistently, so a position
// found in Text() is a valid SelStart.

#include <QTextEdit>

class QMimeData;
class QPainter;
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

    // Printing (TRichEditPrint.cpp).

    /// Lays out and draws the text from Text() position `start` into `pageTwips` on `painter`;
    /// returns the first position that did not fit, or -1 on failure.
    int formatRange(QPainter& painter, const QRect& pageTwips, int start);
    /// Prints the whole content on the current printer, the job named after `title`.
    void Print(const QString& title);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Clipboard formats (TRichEditClipboard.cpp).
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void showSelection(bool shown);
};
