#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QTextDocument>

// A document drawn on white, for comparing two ways of showing it pixel by pixel.
inline QImage drawnDocument(QTextDocument& document, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}
