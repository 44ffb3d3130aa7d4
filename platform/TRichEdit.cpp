#include "TRichEdit.h"

#include <QTextDocument>

TRichEdit::TRichEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    showSelection(false);
}

bool TRichEdit::Modified() const
{
    return document()->isModified();
}

void TRichEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

void TRichEdit::Clear()
{
    clear();
    // An empty control has no character whose format typing could continue.
    setCurrentCharFormat(QTextCharFormat());
}

void TRichEdit::setBaseFont(const QFont& font)
{
    setFont(font);
    document()->setDefaultFont(font);
}

void TRichEdit::focusInEvent(QFocusEvent* event)
{
    showSelection(true);
    QTextEdit::focusInEvent(event);
}

void TRichEdit::focusOutEvent(QFocusEvent* event)
{
    showSelection(false);
    QTextEdit::focusOutEvent(event);
}

void TRichEdit::showSelection(bool shown)
{
    // The selection shows only while the editor has the keyboard focus.
    QPalette colours = palette();
    const QColor highlight = shown ? QPalette().color(QPalette::Active, QPalette::Highlight)
                                   : colours.color(QPalette::Active, QPalette::Base);
    const QColor highlighted = shown ? QPalette().color(QPalette::Active, QPalette::HighlightedText)
                                     : colours.color(QPalette::Active, QPalette::Text);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, highlight);
        colours.setColor(group, QPalette::HighlightedText, highlighted);
    }
    setPalette(colours);
}
