// What the editor shows for each picture format, and that a picture shown in the editor goes back
// to the file as it came.

#include "bridge/RichTextBridge.h"
#include "bridge/RichTextPictures.h"
#include "Rtf.h"

#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const char* name)
{
    QFile file(QStringLiteral(ZNS_TEST_DATA "/pictures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

rtf::Document readFixture(const char* name)
{
    const QByteArray bytes = fileBytes(name);
    return rtf::readRtf(std::string_view(bytes.constData(), bytes.size())).value();
}

// The first picture of `document`: its format and the image Qt shows for it.
struct Shown {
    QTextImageFormat format;
    QImage image;
};

Shown firstPicture(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(image.name()));
            QImage decoded = resource.userType() == QMetaType::QImage ? resource.value<QImage>() : QImage::fromData(resource.toByteArray());
            return {image, decoded};
        }
    }
    ADD_FAILURE() << "no picture";
    return {};
}

bool isFrame(const QImage& image)
{
    // A light grey box with a darker border.
    const QColor inside = image.pixelColor(image.width() - 3, image.height() - 3);
    const QColor border = image.pixelColor(0, 0);
    return inside == QColor(0xee, 0xee, 0xee) && border.lightness() < inside.lightness();
}

TEST(RichTextPictures, EachFormatIsShownAtItsSize)
{
    const struct {
        const char* fixture;
        QSizeF shown;    ///< pixels at 96 dpi
        QSize image;     ///< of what Qt draws
        bool frame;
    } cases[] = {
        {"png.rtf", {60, 40}, {3, 2}, false},
        {"jpeg.rtf", {60, 40}, {3, 2}, false},
        {"dib.rtf", {60, 40}, {3, 2}, false},
        {"wbitmap.rtf", {60, 40}, {3, 2}, false},
        {"binary.rtf", {3, 2}, {3, 2}, false},
        {"emf-png-pair.rtf", {75.6, 37.8}, {3, 2}, false}, // through its PNG twin
        {"libreoffice-pair.rtf", {60, 40}, {3, 2}, false},
        {"wmf.rtf", {800 / 15.0, 500 / 15.0}, {53, 33}, true},
        {"emf.rtf", {566 / 15.0, 283 / 15.0}, {38, 19}, true},
    };
    for (const auto& row : cases) {
        QTextDocument document;
        RichTextBridge::fillDocument(document, readFixture(row.fixture));
        const Shown shown = firstPicture(document);
        EXPECT_NEAR(shown.format.width(), row.shown.width(), 0.01) << row.fixture;
        EXPECT_NEAR(shown.format.height(), row.shown.height(), 0.01) << row.fixture;
        ASSERT_FALSE(shown.image.isNull()) << row.fixture;
        EXPECT_EQ(shown.image.size(), row.image) << row.fixture;
        EXPECT_EQ(isFrame(shown.image), row.frame) << row.fixture;
    }
    // The DIB shows the bitmap's own colours, its rows stored bottom up: red green blue over white black grey.
    QTextDocument dib;
    RichTextBridge::fillDocument(dib, readFixture("dib.rtf"));
    const QImage pixels = firstPicture(dib).image;
    EXPECT_EQ(pixels.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(pixels.pixelColor(2, 1), QColor(0x80, 0x80, 0x80));
}

TEST(RichTextPictures, CroppingShowsPartOfTheImage)
{
    QByteArray png = fileBytes("tiny.png");
    const std::string rtf = "{\\rtf1 {\\pict\\pngblip\\picw3\\pich2\\picwgoal900\\pichgoal600\\piccropl300 "
        + png.toHex().toStdString() + "}}";
    QTextDocument document;
    RichTextBridge::fillDocument(document, rtf::readRtf(rtf).value());
    const Shown shown = firstPicture(document);
    EXPECT_NEAR(shown.format.width(), 40, 0.01);
    EXPECT_EQ(shown.image.size(), QSize(2, 2)) << "the left third cut off";
    EXPECT_EQ(shown.image.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(shown.image.pixelColor(1, 1), QColor(0x80, 0x80, 0x80));
}

// Open, then Save with no edits: every picture, its twin and its words as they came.
TEST(RichTextPictures, PicturesComeBackFromTheEditorAsRead)
{
    for (const char* fixture : {"png.rtf", "jpeg.rtf", "dib.rtf", "wbitmap.rtf", "wmf.rtf", "emf.rtf", "emf-png-pair.rtf",
                                "binary.rtf", "libreoffice-pair.rtf"}) {
        const rtf::Document model = readFixture(fixture);
        QTextDocument document;
        RichTextBridge::fillDocument(document, model);
        const rtf::Document back = RichTextBridge::toModel(document);
        ASSERT_EQ(back.pictures.size(), 1u) << fixture;
        EXPECT_EQ(back.pictures[0], model.pictures[0]) << fixture;
        EXPECT_EQ(rtf::writeRtf(back), rtf::writeRtf(model)) << fixture;
    }
}

} // namespace
