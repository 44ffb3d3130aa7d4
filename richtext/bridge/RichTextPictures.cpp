#include "bridge/RichTextPictures.h"

#include "bridge/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace RichTextPictures {

namespace {

quint32 littleEndian(const QByteArray& bytes, qsizetype offset, int length)
{
    quint32 value = 0;
    for (int index = length; index-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

void putLittleEndian(QByteArray& bytes, qsizetype offset, quint32 value)
{
    for (int index = 0; index < 4; ++index)
        bytes[offset + index] = static_cast<char>((value >> (8 * index)) & 0xFF);
}

// A device-independent bitmap (a BITMAPINFO and its bits) as a .bmp file: the 14-byte file header,
// whose last field says where the bits start, after the info header and its colour table.
std::optional<QByteArray> bitmapFile(const QByteArray& dib)
{
    if (dib.size() < 16)
        return std::nullopt;
    const quint32 header = littleEndian(dib, 0, 4);
    quint32 colours = 0;
    quint32 entry = 4;
    if (header == 12) {
        const quint32 bits = littleEndian(dib, 10, 2);
        colours = bits <= 8 ? 1u << bits : 0;
        entry = 3;
    } else if (header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124) {
        if (dib.size() < 40)
            return std::nullopt;
        const quint32 bits = littleEndian(dib, 14, 2);
        const quint32 compression = littleEndian(dib, 16, 4);
        colours = std::min<quint32>(littleEndian(dib, 32, 4), 256);
        if (colours == 0 && bits <= 8)
            colours = 1u << bits;
        // BI_BITFIELDS after a plain info header: three masks before the bits.
        if (header == 40 && (compression == 3 || compression == 6))
            colours += compression == 3 ? 3 : 4;
    } else {
        return std::nullopt;
    }
    const quint64 offset = 14 + quint64(header) + quint64(colours) * entry;
    if (offset > quint64(dib.size()) + 14)
        return std::nullopt;
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    putLittleEndian(file, 2, quint32(14 + dib.size()));
    putLittleEndian(file, 10, quint32(offset));
    file += dib;
    return file;
}

QByteArray bytesOf(const rtf::Picture& picture)
{
    return QByteArray(picture.data.data(), static_cast<qsizetype>(picture.data.size()));
}

// The bytes of an image file Qt reads, for the formats the editor draws.
std::optional<QByteArray> imageFile(const rtf::Picture& picture)
{
    switch (picture.format) {
    case rtf::PictureFormat::Png:
    case rtf::PictureFormat::Jpeg:
        return bytesOf(picture);
    case rtf::PictureFormat::Dib:
        return bitmapFile(bytesOf(picture));
    case rtf::PictureFormat::Bitmap:
        // Some programs write a whole .bmp file where a bitmap's bits belong.
        if (picture.data.starts_with("BM"))
            return bytesOf(picture);
        return bitmapFile(bytesOf(picture));
    default:
        return std::nullopt;
    }
}

const rtf::Picture* drawnPicture(const rtf::Picture& picture)
{
    if (imageFile(picture))
        return &picture;
    for (const rtf::Picture& twin : picture.twin) {
        if (imageFile(twin))
            return &twin;
    }
    return nullptr;
}

QString labelOf(rtf::PictureFormat format)
{
    switch (format) {
    case rtf::PictureFormat::Emf: return QStringLiteral("EMF");
    case rtf::PictureFormat::Wmf: return QStringLiteral("WMF");
    case rtf::PictureFormat::MacPict: return QStringLiteral("PICT");
    case rtf::PictureFormat::Os2Metafile: return QStringLiteral("MET");
    case rtf::PictureFormat::Png: return QStringLiteral("PNG");
    case rtf::PictureFormat::Jpeg: return QStringLiteral("JPEG");
    default: return QStringLiteral("BMP");
    }
}

// The part of `image` left by the picture's cropping, which is in twips of its uncropped size.
QImage cropped(const QImage& image, const rtf::Picture& picture)
{
    rtf::Picture whole = picture;
    whole.cropLeft = whole.cropRight = whole.cropTop = whole.cropBottom = 0;
    const double width = rtf::pictureShownTwips(whole, true) * 100.0 / std::max(whole.scaleX, 1);
    const double height = rtf::pictureShownTwips(whole, false) * 100.0 / std::max(whole.scaleY, 1);
    if (width <= 0 || height <= 0)
        return image;
    const auto part = [](int crop, double wholeTwips, int pixels) {
        return std::clamp(static_cast<int>(std::lround(std::max(crop, 0) / wholeTwips * pixels)), 0, pixels);
    };
    const int left = part(picture.cropLeft, width, image.width());
    const int right = part(picture.cropRight, width, image.width());
    const int top = part(picture.cropTop, height, image.height());
    const int bottom = part(picture.cropBottom, height, image.height());
    if (left + right >= image.width() || top + bottom >= image.height())
        return image;
    return image.copy(left, top, image.width() - left - right, image.height() - top - bottom);
}

std::optional<rtf::Picture> atPixelSize(rtf::Picture picture, QSize size)
{
    if (size.isEmpty())
        return std::nullopt;
    picture.pixelWidth = size.width();
    picture.pixelHeight = size.height();
    picture.widthTwips = rtf::pictureShownTwips(picture, true);
    picture.heightTwips = rtf::pictureShownTwips(picture, false);
    return picture;
}

// Whether Qt decodes `file`: a small file is decoded to know, which takes a fraction of a
// millisecond; of a larger one, as far as can be told without decoding it: its kind is known,
// its header gives its size, and the image fits in the memory Qt allows one. A large file cut
// short in its data passes, and is found out when first drawn in the layout on demand.
bool decodableAsFarAsKnown(const QByteArray& file)
{
    constexpr qsizetype kDecodedToKnow = 64 * 1024;
    if (file.size() <= kDecodedToKnow)
        return !QImage::fromData(file).isNull();
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    if (size.isEmpty())
        return false;
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    return limit == 0 || qint64(size.width()) * size.height() * 4 <= limit;
}

// The frame of a picture the editor cannot draw, at the size the picture is shown. Documents of
// thousands of such pictures have them mostly of a few sizes, so the frames made last are shared.
QImage frameOf(const rtf::Picture& picture)
{
    constexpr int kFramesKept = 64;
    const auto pixels = [](int twips) {
        return std::clamp(static_cast<int>(std::lround(RichTextBridge::pixelsFromTwips(twips))), 16, 2000);
    };
    const QSize size(pixels(picture.widthTwips), pixels(picture.heightTwips));
    const QString label = labelOf(picture.format);
    const QString key = QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(label);
    thread_local QHash<QString, QImage> made;
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    if (made.size() >= kFramesKept)
        made.clear();
    return *made.insert(key, frameImage(size, label));
}

// Qt's image handler decodes an image file resource at every paint and every measure, and
// caches nothing when the decoding fails: a document of thousands of such pictures kept a core
// busy. This one decodes each file once first; the files that cannot be decoded become their
// frames in the document, which Qt's handler then draws as it finds them.
class DecodedOnce : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    DecodedOnce(QObject* drawing, QObject* parent)
        : QObject(parent)
        , m_drawing(qobject_cast<QTextObjectInterface*>(drawing))
    {
        Q_ASSERT(m_drawing);
    }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override
    {
        // Qt's handler reads the image for its size only where the format lacks one or the layout
        // draws on a device of its own; a picture not shown is not decoded for nothing.
        const bool readsImage = !format.hasProperty(QTextFormat::ImageWidth) || !format.hasProperty(QTextFormat::ImageHeight)
            || document->documentLayout()->paintDevice();
        if (readsImage)
            decode(document, format.toImageFormat());
        return m_drawing->intrinsicSize(document, position, format);
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override
    {
        decode(document, format.toImageFormat());
        m_drawing->drawObject(painter, rect, document, position, format);
    }

private:
    void decode(QTextDocument* document, const QTextImageFormat& format)
    {
        const QString name = format.name();
        if (name.isEmpty() || m_decodable.contains(name))
            return;
        const QUrl url(name);
        const QVariant resource = document->resource(QTextDocument::ImageResource, url);
        if (resource.userType() != QMetaType::QByteArray)
            return;
        // Kept as the file it is, as Qt's handler wants it: a decoded copy would be held as
        // well as the bytes, which Save and the clipboard read.
        if (!QImage::fromData(resource.toByteArray()).isNull()) {
            m_decodable.insert(name);
            return;
        }
        QImage frame;
        if (const std::shared_ptr<const rtf::Picture> model = modelOf(format)) {
            frame = frameOf(*model);
        } else {
            const QSize size(std::clamp(qRound(format.width()), 16, 2000), std::clamp(qRound(format.height()), 16, 2000));
            frame = frameImage(size, QString());
        }
        // Qt's handler draws a pixmap in the program's thread and would make one at every paint.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            document->addResource(QTextDocument::ImageResource, url, QPixmap::fromImage(frame));
        else
            document->addResource(QTextDocument::ImageResource, url, frame);
    }

    QTextObjectInterface* m_drawing;
    QSet<QString> m_decodable; // the pictures whose files Qt's handler decodes, by name
};

} // namespace

QObject* decodingOnce(QObject* drawing, QObject* parent)
{
    return new DecodedOnce(drawing, parent);
}

bool showsImage(const rtf::Picture& picture)
{
    return drawnPicture(picture) != nullptr;
}

QVariant shownResource(const rtf::Picture& picture, const QByteArray& bytes)
{
    if (const rtf::Picture* drawn = drawnPicture(picture)) {
        const bool crops = drawn->cropLeft > 0 || drawn->cropRight > 0 || drawn->cropTop > 0 || drawn->cropBottom > 0;
        // PNG and JPEG as they are: Qt decodes them when painted. Qt keeps no note of a file it
        // failed to decode and tries again at every paint, so one it cannot is shown as its frame.
        if (!crops && (drawn->format == rtf::PictureFormat::Png || drawn->format == rtf::PictureFormat::Jpeg)) {
            const QByteArray file = drawn == &picture ? bytes : bytesOf(*drawn);
            if (decodableAsFarAsKnown(file))
                return file;
            return frameOf(picture);
        }
        const QByteArray file = *imageFile(*drawn);
        const QImage image = QImage::fromData(file);
        if (!image.isNull())
            return crops ? cropped(image, *drawn) : image;
    }
    return frameOf(picture);
}

QImage frameImage(QSize size, const QString& label)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xee, 0xee, 0xee));
    QPainter painter(&image);
    painter.setPen(QColor(0x88, 0x88, 0x88));
    painter.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    // The sign: a small landscape, a sun over a hill, and the format's name beside it.
    if (size.width() >= 24 && size.height() >= 20) {
        const QRect sign(4, 4, 14, 11);
        painter.drawRect(sign);
        painter.drawEllipse(QRect(sign.left() + 8, sign.top() + 2, 3, 3));
        painter.drawLine(sign.left(), sign.bottom(), sign.left() + 5, sign.top() + 5);
        painter.drawLine(sign.left() + 5, sign.top() + 5, sign.right(), sign.bottom());
        if (size.width() >= 56) {
            QFont font = painter.font();
            font.setPixelSize(10);
            painter.setFont(font);
            painter.drawText(QRect(sign.right() + 4, sign.top(), size.width() - sign.right() - 8, sign.height() + 2),
                             Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }
    return image;
}

std::shared_ptr<const rtf::Picture> modelOf(const QTextImageFormat& format)
{
    const QVariant model = format.property(kPictureModelProperty);
    if (!model.isValid())
        return nullptr;
    return model.value<std::shared_ptr<const rtf::Picture>>();
}

std::optional<rtf::Picture> pictureFromFile(const QByteArray& bytes, const QString& mimeType)
{
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    rtf::Picture picture;
    if (mimeType == QLatin1String("image/png") && bytes.startsWith("\x89PNG")) {
        picture.format = rtf::PictureFormat::Png;
        picture.data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } else if (mimeType == QLatin1String("image/jpeg") && bytes.startsWith("\xFF\xD8")) {
        picture.format = rtf::PictureFormat::Jpeg;
        picture.data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } else if ((mimeType == QLatin1String("image/bmp") || mimeType == QLatin1String("image/x-bmp")) && bytes.startsWith("BM")
               && bytes.size() > 14) {
        // A .bmp file less its file header is the device-independent bitmap RTF holds.
        picture.format = rtf::PictureFormat::Dib;
        picture.data.assign(bytes.constData() + 14, static_cast<std::size_t>(bytes.size() - 14));
    } else {
        return pictureFromImage(image);
    }
    return atPixelSize(std::move(picture), image.size());
}

std::optional<rtf::Picture> pictureFromImage(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    rtf::Picture picture;
    picture.format = rtf::PictureFormat::Png;
    picture.data.assign(png.constData(), static_cast<std::size_t>(png.size()));
    return atPixelSize(std::move(picture), image.size());
}

std::optional<rtf::Picture> pictureFromDataUrl(const QString& url)
{
    if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QString header = url.mid(5, comma - 5).toLower();
    if (!header.endsWith(QLatin1String(";base64")))
        return std::nullopt;
    const QString mimeType = header.section(u';', 0, 0);
    const QByteArray bytes = QByteArray::fromBase64(url.mid(comma + 1).toLatin1());
    return pictureFromFile(bytes, mimeType);
}

QString dataUrlOf(const QVariant& resource)
{
    QByteArray bytes;
    QString mimeType;
    if (resource.userType() == QMetaType::QByteArray) {
        bytes = resource.toByteArray();
        if (bytes.startsWith("\x89PNG"))
            mimeType = QStringLiteral("image/png");
        else if (bytes.startsWith("\xFF\xD8"))
            mimeType = QStringLiteral("image/jpeg");
        else if (bytes.startsWith("BM"))
            mimeType = QStringLiteral("image/bmp");
    }
    if (mimeType.isEmpty()) {
        QImage image;
        if (resource.userType() == QMetaType::QImage)
            image = resource.value<QImage>();
        else if (resource.userType() == QMetaType::QPixmap)
            image = resource.value<QPixmap>().toImage();
        else if (resource.userType() == QMetaType::QByteArray)
            image = QImage::fromData(resource.toByteArray());
        if (image.isNull())
            return {};
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        mimeType = QStringLiteral("image/png");
    }
    return QStringLiteral("data:%1;base64,%2").arg(mimeType, QString::fromLatin1(bytes.toBase64()));
}

} // namespace RichTextPictures

#include "RichTextPictures.moc"
