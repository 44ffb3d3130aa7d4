#pragma once

// Colours as the components hold them: an RGB value, or clWindowText, the system's
// window-text colour, in which text without a colour of its own is drawn.

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

/// The automatic text colour; an invalid QColor stands for it.
inline const QColor clWindowText;

/// The RGB value of `color` now: clWindowText becomes the current window-text colour.
inline QColor colorToRgb(const QColor& color)
{
    return color.isValid() ? color.toRgb() : QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
}
