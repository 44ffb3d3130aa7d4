/*
 * Checks the conversion between the RTF model and Qt's text document in both directions. Models
 * are built in memory through a DocumentBuilder, so no RTF parsing takes part. Some tests send a
 * model into a QTextDocument and compare what comes back; others look at the Qt side directly, or
 * start from text inserted with a cursor as a user would. Sizes and distances change units on the
 * way: the model has half points and twips, Qt has points and pixels at 96 to the inch, so 15
 * twips make one pixel.
 */
#include "RichTextBridge.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sizes are in half points, so the default of 24 is 12 points. Everything apart from name and size
// keeps the default of CharFormat.
rtf::CharFormat face(const char* name, int halfPoints = 24)
{
    rtf::CharFormat format;
    format.fontName = name;
    format.halfPoints = halfPoints;
    return format;
}

// Encodes a real image, because one test decodes the bytes again and checks its size in pixels.
std::string pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save() needs a device open for writing; the buffer then writes straight into bytes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Text for failure messages. Each UTF-16 unit outside ASCII becomes a question mark, so a
// paragraph separator shows as one and an astral character as two.
std::string describe(const rtf::Document& document)
{
    std::string text;
    for (char16_t unit : document.text)
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    return text + " (" + std::to_string(document.paragraphCount()) + " paragraphs, "
        + std::to_string(document.runs.size()) + " runs)";
}

// Runs the steps on a builder that writes into the document. Order matters inside the steps: a
// character format applies to the text appended after it.
rtf::Document build(const std::function<void(rtf::DocumentBuilder&)>& steps)
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    steps(builder);
    return document;
}

// The full round trip, through a Qt document that lives just for this call.
rtf::Document throughQt(const rtf::Document& model)
{
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    return RichTextBridge::toModel(shown);
}

} // namespace

// Every property the model has survives the way into Qt's text engine and back.
TEST(RichTextBridge, EveryPropertySurvivesTheRoundTrip)
{
    struct Case {
        const char* behaviour;
        rtf::Document model;
    };
    // The changed text follows an unchanged run in the same paragraph, so a format that starts too
    // early or spills over makes the comparison fail.
    const auto withChar = [](const char* text, const std::function<void(rtf::CharFormat&)>& change) {
        return build([&](rtf::DocumentBuilder& builder) {
            builder.setCharFormat(face("Arial"));
            builder.appendAscii("plain ");
            // Starts from the same face as the plain run, so the two runs differ by the one change
            // under test.
            rtf::CharFormat format = face("Arial");
            change(format);
            builder.setCharFormat(format);
            builder.appendAscii(text);
        });
    };
    // Puts the changed paragraph between two default ones, which shows a format that leaks either
    // way. The format is set after endParagraph(), so it belongs to "second", and is reset before
    // "third".
    const auto withParagraph = [](const std::function<void(rtf::ParagraphFormat&)>& change) {
        return build([&](rtf::DocumentBuilder& builder) {
            builder.setCharFormat(face("Arial"));
            builder.appendAscii("first");
            builder.endParagraph();
            rtf::ParagraphFormat format;
            change(format);
            builder.setParagraphFormat(format);
            builder.appendAscii("second");
            builder.endParagraph();
            builder.setParagraphFormat(rtf::ParagraphFormat());
            builder.appendAscii("third");
        });
    };
    // Several values are picked to show rounding. 17 half points are 8.5 points, and 1441 twips
    // are 96.07 pixels: kept as 96 whole pixels they would come back as 1440.
    const Case cases[] = {
        {"face with charset and pitch", withChar("Cyrillic", [](rtf::CharFormat& f) {
             // Qt's character format has no standard property for a charset or a pitch, so these
             // numbers come back only if the bridge stores them beside the face.
             f.fontName = "Times New Roman";
             f.charset = 204;
             f.pitchAndFamily = 0x12;
         })},
        {"face name outside ASCII", withChar("x", [](rtf::CharFormat& f) { f.fontName = "\xe5\xae\x8b\xe4\xbd\x93"; })},
        {"odd half points", withChar("small", [](rtf::CharFormat& f) { f.halfPoints = 17; })},
        {"large size", withChar("big", [](rtf::CharFormat& f) { f.halfPoints = 144; })},
        {"bold", withChar("b", [](rtf::CharFormat& f) { f.bold = true; })},
        {"italic", withChar("i", [](rtf::CharFormat& f) { f.italic = true; })},
        {"underline", withChar("u", [](rtf::CharFormat& f) { f.underline = true; })},
        {"strike-out", withChar("s", [](rtf::CharFormat& f) { f.strikeOut = true; })},
        {"colour", withChar("red", [](rtf::CharFormat& f) { f.color = {200, 10, 30, false}; })},
        {"black is a colour, not automatic", withChar("k", [](rtf::CharFormat& f) { f.color = {0, 0, 0, false}; })},
        {"superscript", withChar("2", [](rtf::CharFormat& f) { f.vertical = rtf::VerticalAlignment::Superscript; })},
        {"subscript", withChar("2", [](rtf::CharFormat& f) { f.vertical = rtf::VerticalAlignment::Subscript; })},
        {"link", withChar("site", [](rtf::CharFormat& f) { f.link = "https://example.org/a?b=1"; })},
        {"centred", withParagraph([](rtf::ParagraphFormat& p) { p.alignment = rtf::Alignment::Center; })},
        {"right", withParagraph([](rtf::ParagraphFormat& p) { p.alignment = rtf::Alignment::Right; })},
        {"justified", withParagraph([](rtf::ParagraphFormat& p) { p.alignment = rtf::Alignment::Justify; })},
        {"indents", withParagraph([](rtf::ParagraphFormat& p) {
             // A negative first line makes a hanging indent. In pixels the three values are 96, 48
             // and -24.
             p.leftIndent = 1440;
             p.rightIndent = 720;
             p.firstLineIndent = -360;
         })},
        {"indents off the pixel grid", withParagraph([](rtf::ParagraphFormat& p) { p.leftIndent = 1441; })},
        {"spacing", withParagraph([](rtf::ParagraphFormat& p) {
             p.spaceBefore = 240;
             p.spaceAfter = 120;
         })},
        {"tab stops", withParagraph([](rtf::ParagraphFormat& p) {
             // All four kinds are set in one paragraph, so position and kind have to stay paired.
             p.tabs = {{720, rtf::TabKind::Left}, {2880, rtf::TabKind::Center}, {4320, rtf::TabKind::Right},
                       {5760, rtf::TabKind::Decimal}};
         })},
        {"page break", withParagraph([](rtf::ParagraphFormat& p) { p.pageBreakBefore = true; })},
        {"tabs, line breaks and astral characters", build([](rtf::DocumentBuilder& builder) {
             // U+2028 breaks the line without ending the paragraph. The astral character takes two
             // UTF-16 units and must not be split or shift the text behind it.
             builder.setCharFormat(face("Arial"));
             builder.appendText(u"a\tb\u2028c \U0001F600 \u00e8");
         })},
        {"empty paragraphs keep their formats", build([](rtf::DocumentBuilder& builder) {
             // These paragraphs have no characters to carry a format, so the face and size have to
             // travel with the paragraph itself.
             builder.setCharFormat(face("Arial", 40));
             builder.endParagraph();
             builder.setCharFormat(face("Courier New", 16));
             builder.endParagraph();
         })},
        {"picture", build([](rtf::DocumentBuilder& builder) {
             // The two pictures stand side by side and must not merge. The second has bytes that
             // are no image and a size of zero, and it still has to come back unchanged.
             builder.setCharFormat(face("Arial"));
             builder.appendAscii("see ");
             builder.appendPicture({rtf::PictureFormat::Png, pngBytes(4, 3), 1500, 900});
             builder.appendPicture({rtf::PictureFormat::Jpeg, "not decoded here", 0, 0});
             builder.appendAscii(" after");
         })},
        {"empty document", rtf::Document()},
    };
    for (const Case& c : cases) {
        const rtf::Document back = throughQt(c.model);
        EXPECT_TRUE(back.sameContent(c.model)) << c.behaviour << ": " << describe(back);
    }
}

TEST(RichTextBridge, QtSeesTheFormatsTheModelNames)
{
    const rtf::Document model = build([](rtf::DocumentBuilder& builder) {
        rtf::CharFormat format = face("Courier New", 21);
        format.bold = true;
        format.color = {0, 128, 0, false};
        builder.setCharFormat(format);
        builder.appendAscii("green");
        rtf::ParagraphFormat paragraph;
        paragraph.alignment = rtf::Alignment::Center;
        paragraph.leftIndent = 1440;
        // Set after "green" is already in the paragraph, yet the first block is expected centred:
        // the format in force goes to the whole paragraph, not just to the text that follows.
        builder.setParagraphFormat(paragraph);
        builder.setCharFormat(face("Arial"));
        builder.appendAscii(" ");
        builder.appendPicture({rtf::PictureFormat::Png, pngBytes(4, 3), 1500, 900});
    });
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);

    QTextCursor cursor(&shown);
    // charFormat() of a cursor without a selection describes the character before it, so position
    // 1 asks about the "g".
    cursor.setPosition(1);
    const QTextCharFormat green = cursor.charFormat();
    EXPECT_EQ(green.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    // 21 half points.
    EXPECT_DOUBLE_EQ(green.fontPointSize(), 10.5);
    EXPECT_EQ(green.fontWeight(), QFont::Bold);
    EXPECT_EQ(green.foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(shown.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // 1440 twips divided by 15.
    EXPECT_DOUBLE_EQ(shown.firstBlock().blockFormat().leftMargin(), 96.0);

    // "green" fills positions 0 to 4, the blank is 5 and the picture 6, so the cursor goes to 7 to
    // have the picture before it.
    cursor.setPosition(7);
    const QTextImageFormat picture = cursor.charFormat().toImageFormat();
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    // 1500 and 900 twips divided by 15. The shown size comes from the model, not from the 4 by 3
    // pixels of the image.
    EXPECT_DOUBLE_EQ(picture.width(), 100.0);
    EXPECT_DOUBLE_EQ(picture.height(), 60.0);
    // The image format holds just a name; the encoded bytes are kept as a resource of the document
    // under that name.
    const QVariant resource = shown.resource(QTextDocument::ImageResource, QUrl(picture.name()));
    EXPECT_EQ(QImage::fromData(resource.toByteArray()).size(), QSize(4, 3)) << "the picture is shown";

    // Now the character before the cursor is the blank, whose colour was not set. It must have no
    // brush at all, since a black one would read back as a chosen colour.
    cursor.setPosition(6);
    EXPECT_FALSE(cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush)) << "automatic colour";
}

// Text typed into the editor has only what the user changed; the rest is what the reader sees.
TEST(RichTextBridge, TextWithoutFormatsTakesTheDocumentsDefaultFont)
{
    QTextDocument shown;
    QFont base(QStringLiteral("DejaVu Sans"));
    // At 96 pixels per inch, 11 pixels are 8.25 points, or 16.5 half points; the model is expected
    // to hold 16.
    base.setPixelSize(11);
    shown.setDefaultFont(base);
    QTextCursor cursor(&shown);
    cursor.insertText(QStringLiteral("typed "));
    // Holds a weight and nothing else, so the face of "bold" has to be filled in from the
    // document's default font.
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold"), bold);

    const rtf::Document model = RichTextBridge::toModel(shown);
    ASSERT_EQ(model.text, u"typed bold");
    const rtf::CharFormat& typed = model.formatAt(0);
    EXPECT_EQ(typed.fontName, "DejaVu Sans");
    EXPECT_EQ(typed.halfPoints, 16) << "11 pixels are 8 points";
    EXPECT_FALSE(typed.bold);
    EXPECT_TRUE(typed.color.automatic);
    // "typed " is six characters long, so 6 is the "b" of "bold".
    EXPECT_TRUE(model.formatAt(6).bold);
    EXPECT_EQ(model.formatAt(6).fontName, "DejaVu Sans");
}

// A charset belongs to its face: once the user picks another face it must not follow,
// or the file would claim the new face's text is in the old one's code page.
TEST(RichTextBridge, CharsetStaysBehindWhenTheFaceChanges)
{
    const rtf::Document model = build([](rtf::DocumentBuilder& builder) {
        rtf::CharFormat symbol = face("Symbol");
        symbol.charset = 2;
        symbol.pitchAndFamily = 0x52;
        builder.setCharFormat(symbol);
        builder.appendAscii("ab");
    });
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    QTextCursor cursor(&shown);
    // The anchor stays at 0, so just the "a" is selected and the "b" keeps its face for
    // comparison.
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    QTextCharFormat other;
    other.setFontFamilies(QStringList{QStringLiteral("Arial")});
    // Merging replaces the family and leaves the other properties of the character alone,
    // including what the bridge may have stored for the old face. toModel() therefore has to see
    // that the face has changed.
    cursor.mergeCharFormat(other);

    const rtf::Document back = RichTextBridge::toModel(shown);
    EXPECT_EQ(back.formatAt(0).fontName, "Arial");
    EXPECT_EQ(back.formatAt(0).charset, 0);
    EXPECT_EQ(back.formatAt(1).fontName, "Symbol");
    EXPECT_EQ(back.formatAt(1).charset, 2);
    EXPECT_EQ(back.formatAt(1).pitchAndFamily, 0x52);
}

TEST(RichTextBridge, SelectionBecomesAModelOfItsOwn)
{
    const rtf::Document model = build([](rtf::DocumentBuilder& builder) {
        builder.setCharFormat(face("Arial"));
        builder.appendAscii("one ");
        rtf::CharFormat bold = face("Arial");
        bold.bold = true;
        builder.setCharFormat(bold);
        builder.appendAscii("two");
        builder.endParagraph();
        rtf::ParagraphFormat right;
        right.alignment = rtf::Alignment::Right;
        builder.setParagraphFormat(right);
        builder.setCharFormat(face("Arial"));
        builder.appendAscii("three");
    });
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    QTextCursor cursor(&shown);
    // "one two" fills 0 to 6, the paragraph break is 7 and "three" starts at 8. From 5 to 10 the
    // selection takes "wo", the break and "th", and so begins and ends inside a run.
    cursor.setPosition(5);
    cursor.setPosition(10, QTextCursor::KeepAnchor);

    const rtf::Document selected = RichTextBridge::selectionToModel(cursor);
    EXPECT_EQ(selected.text, u"wo\u2029th");
    EXPECT_TRUE(selected.formatAt(0).bold);
    // Positions count from the start of the selection: 0 and 1 are "wo", 2 is the break, 3 is the
    // "t".
    EXPECT_FALSE(selected.formatAt(3).bold);
    ASSERT_EQ(selected.paragraphCount(), 2u);
    // A paragraph holds an index into the list of formats, hence the double lookup. The second
    // paragraph keeps its alignment although just its beginning was selected.
    EXPECT_EQ(selected.paragraphFormats[selected.paragraphs[1]].alignment, rtf::Alignment::Right);

    // With anchor and position equal the result is an empty model, not the whole document.
    cursor.clearSelection();
    EXPECT_TRUE(RichTextBridge::selectionToModel(cursor).text.empty());
}

// Pasted paragraphs bring their own formats; the paragraph pasted into keeps its own for the text after.
TEST(RichTextBridge, InsertingAtTheCursorSplitsTheParagraphLikeAPaste)
{
    QTextDocument shown;
    QTextCursor cursor(&shown);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.setBlockFormat(right);
    cursor.insertText(QStringLiteral("abcd"));
    // Between "ab" and "cd", so the insertion has existing text on both sides.
    cursor.setPosition(2);

    const rtf::Document pasted = build([](rtf::DocumentBuilder& builder) {
        rtf::ParagraphFormat centred;
        centred.alignment = rtf::Alignment::Center;
        builder.setParagraphFormat(centred);
        builder.setCharFormat(face("Arial"));
        builder.appendAscii("X");
        builder.endParagraph();
        builder.appendAscii("Y");
    });
    // The first pasted paragraph joins "ab" and centres it. The last one has no break after it, so
    // "Y" runs on into "cd" and takes that paragraph's right alignment.
    RichTextBridge::insertDocument(cursor, pasted);

    ASSERT_EQ(shown.blockCount(), 2);
    EXPECT_EQ(shown.firstBlock().text(), QStringLiteral("abX"));
    EXPECT_EQ(shown.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(shown.lastBlock().text(), QStringLiteral("Ycd"));
    EXPECT_EQ(shown.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    shown.undo();
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("abcd")) << "one step undoes the whole insertion";
}

// Characters Qt would take for block boundaries must not shift the paragraphs against their formats.
TEST(RichTextBridge, ControlCharactersInTheModelStayInsideTheirParagraph)
{
    const rtf::Document model = build([](rtf::DocumentBuilder& builder) {
        builder.setCharFormat(face("Arial"));
        // CR, LF and U+FDD0 all end a block when Qt inserts them as they are. If each did so here,
        // the document would have five blocks instead of two, and the centred format could land on
        // a piece of the first paragraph.
        builder.appendText(u"a\rb\nc\uFDD0d");
        builder.endParagraph();
        rtf::ParagraphFormat centred;
        centred.alignment = rtf::Alignment::Center;
        builder.setParagraphFormat(centred);
        builder.appendAscii("e");
    });
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    ASSERT_EQ(shown.blockCount(), 2);
    // Text and alignment are checked together to show that the second format reached its own
    // paragraph. What stands in for the three characters is left open.
    EXPECT_EQ(shown.lastBlock().text(), QStringLiteral("e"));
    EXPECT_EQ(shown.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}
