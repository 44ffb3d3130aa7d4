/*
 * Cuts the first image out of a strip and makes its background transparent; an unreadable file
 * gives a null pixmap.
 */
#include "Glyph.h"

#include <QBitmap>
#include <QImage>

QPixmap loadGlyph(const QString& path, int count)
{
    QImage bitmap(path);
    if (bitmap.isNull() || count < 1)
        return {};
    const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1);
    const int width = bitmap.width() / count;
    // ARGB32 stores each pixel as one QRgb, which the cast below relies on, and has an alpha
    // channel to clear.
    QImage normal = bitmap.copy(0, 0, width, bitmap.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < normal.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(normal.scanLine(y));
        for (int x = 0; x < normal.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                line[x] = 0;
    }
    return QPixmap::fromImage(normal);
}
