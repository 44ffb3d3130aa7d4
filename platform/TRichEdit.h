#pragma once

// The rich-text editor control. Its plain text and its selection positions count
// a paragraph or line break as two characters (CR LF), consistently, so a position
// found in Text() is a valid SelStart.

#include <QTextEdit>

class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);

    /// The modified flag: set by any change of the text, cleared by the document commands.
    bool Modified() const;
    void setModified(bool modified);

    /// The base font, also the default character format of text without a format of its own.
    void setBaseFont(const QFont& font);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showSelection(bool shown);
};
