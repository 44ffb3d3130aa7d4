#pragma once

// Pictures for the tests, as the bytes of their files.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

/// The PNG file of `image`.
inline QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

/// The PNG file of a picture of `size` in one colour: a small file whatever its size.
inline QByteArray solidPng(QSize size, const QColor& colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return pngOf(image);
}

/// The PNG file of a picture of `size` whose pixels do not compress, so that the file is as
/// large as the image.
inline QByteArray noisePng(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, state >> 8);
        }
    }
    return pngOf(image);
}
