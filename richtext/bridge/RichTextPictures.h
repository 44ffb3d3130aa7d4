#pragma once

// Pictures between the model and Qt's text engine: what the editor shows for each kind of
// picture, the model picture each image in the editor stands for, and pictures in the forms
// other programs exchange them (data: URLs, image files on the clipboard).

#include "Document.h"
#include "bridge/PropertyIds.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QObject;
class QTextImageFormat;

namespace RichTextPictures {

/// On an image format: the whole model picture it stands for (see PropertyIds.h).
using RichTextBridge::kPictureModelProperty;

/// What Qt shows for `picture`: the image file's bytes, which Qt decodes when first painted, or an
/// image made here (a bitmap given its file header, a cropped image, the frame of a metafile).
/// `bytes` are the picture's data, shared where the resource is the data itself.
QVariant shownResource(const rtf::Picture& picture, const QByteArray& bytes);

/// True when the editor shows `picture` (or its twin) as an image rather than as a frame.
bool showsImage(const rtf::Picture& picture);

/// The grey frame with a mark that stands for a picture the editor cannot draw, of `size` pixels.
QImage frameImage(QSize size, const QString& label);

/// A handler of a layout's pictures that draws them through Qt's handler `drawing` (a
/// QTextObjectInterface), having first decoded each picture's image file once: a file that cannot
/// be decoded is replaced in its document by the picture's frame, so that neither a paint nor a
/// layout tries it again. Owned by `parent`.
QObject* decodingOnce(QObject* drawing, QObject* parent);

/// The model picture an image format carries, if it carries one.
std::shared_ptr<const rtf::Picture> modelOf(const QTextImageFormat& format);

/// A picture from another program's image file bytes of MIME type `mimeType` (image/png,
/// image/jpeg, image/bmp), kept as they came where the format allows; shown at its pixel size.
std::optional<rtf::Picture> pictureFromFile(const QByteArray& bytes, const QString& mimeType);

/// A picture from a decoded image, kept as PNG; shown at its pixel size.
std::optional<rtf::Picture> pictureFromImage(const QImage& image);

/// A picture from a data: URL (data:image/png;base64,...); nothing for any other URL.
std::optional<rtf::Picture> pictureFromDataUrl(const QString& url);

/// A data: URL of an image resource as the editor holds it (bytes of a PNG, JPEG or BMP file, or a
/// decoded image, written as PNG); empty when there is no image.
QString dataUrlOf(const QVariant& resource);

} // namespace RichTextPictures
