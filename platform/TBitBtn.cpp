/*
 * Draws a push button whose glyph and caption form one centred group, and lets the arrow keys walk
 * the focus while other keys go on to TButton.
 */
#include "TBitBtn.h"

#include "Glyph.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

TBitBtn::TBitBtn(QWidget* parent)
    : TButton(parent)
{
}

void TBitBtn::setGlyph(const QString& path)
{
    m_glyph = loadGlyph(path);
    update();
}

QSize TBitBtn::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return {m_glyph.width() + kSpacing + text.width() + 16, qMax(m_glyph.height(), text.height()) + 8};
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With text and icon emptied, the style draws only the button itself; glyph and caption are
    // placed by hand below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int glyphWidth = m_glyph.isNull() ? 0 : m_glyph.width() + kSpacing;
    const int pressed = isDown() ? 1 : 0;
    // In a button 100 wide, a glyph of 16 and a caption of 40 give x = (100 - 20 - 40) / 2 = 20,
    // and the caption starts at 40; pressing shifts both by one pixel.
    int x = (width() - glyphWidth - textWidth) / 2 + pressed;
    if (!m_glyph.isNull())
        painter.drawPixmap(x, (height() - m_glyph.height()) / 2 + pressed, m_glyph);
    x += glyphWidth;
    painter.drawText(QRect(x, pressed, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void TBitBtn::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys move the focus between the buttons of a window.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextChild();
        return;
    default:
        TButton::keyPressEvent(event);
    }
}
