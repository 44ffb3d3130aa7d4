/*
 * Draws a picture button as the style's push-button bevel with the glyph centred on it, both
 * following the pressed state.
 */
#include "TSpeedButton.h"

#include "Glyph.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TSpeedButton::TSpeedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::setGlyph(const QString& path)
{
    m_glyph = loadGlyph(path);
    update();
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    if (m_glyph.isNull())
        return;
    // While down, the glyph moves one pixel right and down: 16 pixels wide in a 25-pixel button,
    // it goes from x = 4 to x = 5.
    const int pressed = isDown() ? 1 : 0;
    painter.drawPixmap((width() - m_glyph.width()) / 2 + pressed, (height() - m_glyph.height()) / 2 + pressed,
                       m_glyph);
}
