#pragma once

#include <QPixmap>
#include <QString>

/// The normal image of a glyph bitmap that holds `count` equal images side by side
/// (normal first, then disabled); the bitmap's lower-left pixel colour is transparent.
QPixmap loadGlyph(const QString& path, int count = 2);
