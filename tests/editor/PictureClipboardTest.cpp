// Pictures on the clipboard with other programs: what a copy offers them, and what their copied
// pictures paste as.

#include "TestPictures.h"
#include "ClipboardOffer.h"
#include "EmptyEditorTest.h"
#include "GuiTest.h"
#include "bridge/RichTextBridge.h"
#include "Rtf.h"
#include "TRichEdit.h"
#include "Unit1.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QFile>
#include <QMimeData>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const char* name)
{
    QFile file(QStringLiteral(ZNS_TEST_DATA "/pictures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

rtf::Document editorModel()
{
    return RichTextBridge::toModel(*Form1->RichEdit1->wholeDocument());
}

// Opens `fixture` in the editor as a file is opened.
void show(const char* fixture)
{
    const QByteArray bytes = fileBytes(fixture);
    RichTextBridge::fillDocument(*Form1->RichEdit1->wholeDocument(), rtf::readRtf(std::string_view(bytes.constData(), bytes.size())).value());
}

void select(int from, int to)
{
    QTextCursor cursor(Form1->RichEdit1->wholeDocument());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    Form1->RichEdit1->setTextCursor(cursor);
}

class PictureClipboard : public EmptyEditorTest {};

} // namespace

// "Prima ▣ dopo": a copy of "a ▣ d" offers the picture itself in the HTML, no object character in the
// text, and no paragraph end, since the copy ends inside the paragraph.
TEST_F(PictureClipboard, CopyOffersThePictureItselfAndNoParagraphEnd)
{
    show("jpeg.rtf");
    select(4, 9);
    Form1->RichEdit1->copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), QStringLiteral("a  d"));
    const QString html = copied->html();
    EXPECT_FALSE(html.contains(QStringLiteral("zns-picture"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/jpeg;base64,") + QString::fromLatin1(fileBytes("tiny.jpg").toBase64())))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<p"))) << html.toStdString();
    const QByteArray rtfBytes = copied->data(QStringLiteral("text/rtf"));
    EXPECT_FALSE(rtfBytes.contains("\\par ") || rtfBytes.contains("\\par\r") || rtfBytes.contains("\\par}")) << rtfBytes.toStdString();
    EXPECT_TRUE(rtfBytes.contains("\\jpegblip"));

    // A metafile without a twin goes as the frame the editor shows, as PNG.
    show("emf.rtf");
    select(6, 7);
    Form1->RichEdit1->copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(QStringLiteral("src=\"data:image/png;base64,")));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")).contains("\\emfblip"));

    // Whole paragraphs keep their paragraphs.
    Form1->RichEdit1->setPlainText(QStringLiteral("uno\ndue"));
    Form1->RichEdit1->selectAll();
    Form1->RichEdit1->copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(QStringLiteral("<p")));
}

// Image files as other programs copy them: inserted with their bytes (a BMP as the bitmap RTF
// holds) at their pixel size.
TEST_F(PictureClipboard, PastesImageFilesOfOtherPrograms)
{
    const struct {
        const char* mimeType;
        const char* file;
        rtf::PictureFormat format;
        QByteArray data;
    } cases[] = {
        {"image/png", "tiny.png", rtf::PictureFormat::Png, fileBytes("tiny.png")},
        {"image/jpeg", "tiny.jpg", rtf::PictureFormat::Jpeg, fileBytes("tiny.jpg")},
        {"image/bmp", "tiny.bmp", rtf::PictureFormat::Dib, fileBytes("tiny.dib")},
    };
    for (const auto& row : cases) {
        Form1->RichEdit1->setPlainText(QStringLiteral("ab"));
        select(1, 1);
        offer({{row.mimeType, fileBytes(row.file)}});
        ASSERT_TRUE(Form1->RichEdit1->canPaste()) << row.mimeType;
        Form1->RichEdit1->paste();
        const rtf::Document model = editorModel();
        EXPECT_EQ(model.text, u"a\uFFFCb") << row.mimeType;
        ASSERT_EQ(model.pictures.size(), 1u) << row.mimeType;
        EXPECT_EQ(model.pictures[0].format, row.format) << row.mimeType;
        EXPECT_EQ(model.pictures[0].data, row.data.toStdString()) << row.mimeType;
        EXPECT_EQ(model.pictures[0].widthTwips, 45) << row.mimeType;
        EXPECT_EQ(model.pictures[0].heightTwips, 30) << row.mimeType;
    }
}

TEST_F(PictureClipboard, PastesHtmlPicturesAndLibreOfficeRtf)
{
    // A data: picture in HTML, at the size the markup gives, with its file's bytes.
    const QByteArray png = fileBytes("tiny.png");
    offer({{"text/html", "<html><body>x<img src=\"data:image/png;base64," + png.toBase64() + "\" width=\"30\" height=\"20\">y</body></html>"}});
    Form1->RichEdit1->paste();
    rtf::Document model = editorModel();
    EXPECT_EQ(model.text, u"x\uFFFCy");
    ASSERT_EQ(model.pictures.size(), 1u);
    EXPECT_EQ(model.pictures[0].data, png.toStdString());
    EXPECT_EQ(model.pictures[0].widthTwips, 450);
    EXPECT_EQ(model.pictures[0].heightTwips, 300);

    // A picture larger than the markup the HTML import takes: its data: URL does not count as markup.
    const QByteArray large = noisePng(QSize(300, 300));
    ASSERT_GT(large.toBase64().size(), 256 * 1024);
    Form1->RichEdit1->setPlainText(QString());
    offer({{"text/html", "<p>x<img src=\"data:image/png;base64," + large.toBase64() + "\">y</p>"}});
    Form1->RichEdit1->paste();
    model = editorModel();
    EXPECT_EQ(model.text, u"x\uFFFCy");
    ASSERT_EQ(model.pictures.size(), 1u);
    EXPECT_EQ(model.pictures[0].data, large.toStdString());
    EXPECT_EQ(model.pictures[0].widthTwips, 300 * 15) << "at its pixel size";

    // LibreOffice's RTF: its PNG and the WMF it writes beside it.
    Form1->RichEdit1->setPlainText(QString());
    offer({{"text/rtf", fileBytes("libreoffice-pair.rtf")}, {"text/plain", "Prima  dopo"}});
    Form1->RichEdit1->paste();
    model = editorModel();
    ASSERT_EQ(model.pictures.size(), 1u);
    EXPECT_EQ(model.pictures[0].data, png.toStdString());
    ASSERT_EQ(model.pictures[0].twin.size(), 1u);
    EXPECT_EQ(model.pictures[0].twin[0].format, rtf::PictureFormat::Wmf);
}

// Cut and paste within the editor: the pictures keep their format, bytes, words and twin.
TEST_F(PictureClipboard, PicturesCopiedWithinTheEditorKeepTheirBytes)
{
    for (const char* fixture : {"emf-png-pair.rtf", "wmf.rtf", "dib.rtf"}) {
        show(fixture);
        const rtf::Document before = editorModel();
        Form1->RichEdit1->selectAll();
        Form1->RichEdit1->cut();
        EXPECT_TRUE(editorModel().pictures.empty()) << fixture;
        Form1->RichEdit1->paste();
        Form1->RichEdit1->paste();
        const rtf::Document after = editorModel();
        ASSERT_EQ(after.pictures.size(), 2u) << fixture;
        EXPECT_EQ(after.pictures[0], before.pictures.at(0)) << fixture;
        EXPECT_EQ(after.pictures[1], before.pictures.at(0)) << fixture;
    }
}
