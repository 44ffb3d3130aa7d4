/*
 * Keeps a label as large as its measured text plus a margin, measuring again after setCaption and
 * after a font change.
 */
#include "TStaticText.h"

#include <QEvent>

TStaticText::TStaticText(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(0);
    // Each side gets 4 / 2 = 2 pixels, so both sides together use the kMargin that autoSize adds.
    setContentsMargins(kMargin / 2, kMargin / 2, kMargin / 2, kMargin / 2);
}

void TStaticText::setCaption(const QString& caption)
{
    setText(caption);
    autoSize();
}

void TStaticText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        autoSize();
}

void TStaticText::autoSize()
{
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text()) + kMargin, metrics.height() + kMargin);
}
