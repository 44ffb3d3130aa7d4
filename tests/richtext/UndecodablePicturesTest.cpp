// A picture whose image file cannot be decoded is tried once and shown as its frame, however
// often it is drawn; the file goes back to the document as it came. Qt's image handler decodes a
// file resource at every paint and keeps nothing when that fails; once the document holds an
// image for the picture, it decodes nothing more.

#include "TestPictures.h"
#include "bridge/RichTextBridge.h"
#include "layout/OnDemandLayout.h"
#include "Rtf.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QUrl>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray wholePng(QSize size)
{
    return solidPng(size, Qt::blue);
}

// A PNG whose header gives `width` by `height` pixels over the data of one pixel.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray png = wholePng(QSize(1, 1));
    for (int index = 0; index < 4; ++index) {
        png[16 + index] = char(width >> (8 * (3 - index)));
        png[20 + index] = char(height >> (8 * (3 - index)));
    }
    return png;
}

// The top left of the document as painted.
QImage drawn(QTextDocument& document)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter, QRectF(0, 0, 200, 100));
    return image;
}

QString firstImageName(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat())
                return fragment.fragment().charFormat().toImageFormat().name();
    return {};
}

enum class Layout { Qt, OnDemand };

} // namespace

TEST(UndecodablePictures, AreTriedOnceShownAsTheirFrameAndKeptAsTheyCame)
{
    const QByteArray whole = wholePng(QSize(4, 4));
    const QByteArray large = noisePng(QSize(200, 200));
    const struct {
        const char* name;
        QByteArray file;
        std::vector<Layout> layouts;
    } cases[] = {
        {"a PNG cut short in its header", whole.left(17), {Layout::Qt, Layout::OnDemand}},
        {"a PNG too large to decode", pngHeaderOnly(60000, 60000), {Layout::Qt, Layout::OnDemand}},
        {"a JPEG of its start only", QByteArray::fromHex("ffd8ffe0"), {Layout::Qt, Layout::OnDemand}},
        {"a small PNG cut short in its data", whole.left(whole.indexOf("IDAT") + 8), {Layout::Qt, Layout::OnDemand}},
        // Found out only by decoding it, which the layout on demand does before Qt's handler.
        {"a large PNG cut short in its data", large.left(large.size() - 100), {Layout::OnDemand}},
    };
    for (const auto& row : cases) {
        for (const Layout layout : row.layouts) {
            const std::string where = std::string(row.name) + (layout == Layout::Qt ? " in Qt's layout" : " in the layout on demand");
            const QByteArray rtf = "{\\rtf1 {\\pict\\" + QByteArray(row.file.startsWith("\xFF\xD8") ? "jpegblip" : "pngblip")
                + "\\picwgoal600\\pichgoal600 " + row.file.toHex() + "}\\par}";
            const rtf::Document model = rtf::readRtf(std::string_view(rtf.constData(), rtf.size())).value();
            QTextDocument document;
            if (layout == Layout::OnDemand)
                document.setDocumentLayout(new OnDemandLayout(&document));
            RichTextBridge::fillDocument(document, model);
            document.setPageSize(QSizeF(200, 100));
            const QImage shown = drawn(document);
            const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(firstImageName(document)));
            EXPECT_TRUE(resource.userType() == QMetaType::QImage || resource.userType() == QMetaType::QPixmap)
                << where << ": the file stays in the document, to be decoded again at the next paint";
            // The grey inside of the frame, 40 pixels square, at the top left.
            EXPECT_EQ(shown.pixelColor(30, 30), QColor(0xee, 0xee, 0xee)) << where;
            const rtf::Document back = RichTextBridge::toModel(document);
            ASSERT_EQ(back.pictures.size(), 1u) << where;
            EXPECT_EQ(QByteArray::fromStdString(back.pictures.front().data), row.file) << where;
        }
    }
}
