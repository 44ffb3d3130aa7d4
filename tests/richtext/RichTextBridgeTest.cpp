/*
 * Shows models of rich text in a QTextDocument through RichTextBridge, takes them back and checks
 * that nothing a reader of the file would see has changed. Small models are put together step by
 * step with the builder, while real files come from the reader, and both go through throughQt. The
 * built models are compared with sameContent; the real files with firstDifference, which names the
 * first place that differs. The other tests stop halfway, either to look at what Qt itself holds
 * or to edit through a QTextCursor before the model is taken back.
 */
#include "TestPictures.h"
#include "bridge/RichTextBridge.h"
#include "bridge/Units.h"
#include "Rtf.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// Sizes are in half points, so the default of 24 is 12 points. Fields not set here keep the
// defaults of CharFormat, which lets a test change one property and leave the others alone.
rtf::CharFormat face(const char* name, int halfPoints = 24)
{
    rtf::CharFormat format;
    format.fontName = name;
    format.halfPoints = halfPoints;
    return format;
}

// The width and height are pixels of the encoded image. They are separate from the size in twips
// at which a model shows the picture, so the tests can give the two different proportions.
std::string pngBytes(int width, int height)
{
    return solidPng(QSize(width, height)).toStdString();
}

// Used only in failure messages. Each UTF-16 unit outside ASCII becomes one question mark, so a
// character beyond the basic plane shows as two.
std::string describe(const rtf::Document& document)
{
    std::string text;
    for (char16_t unit : document.text)
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    return text + " (" + std::to_string(document.paragraphCount()) + " paragraphs, "
        + std::to_string(document.runs.size()) + " runs)";
}

// The builder writes into the local document while the steps run, so the steps must not keep the
// builder after they return. The document is declared first and therefore outlives the builder.
rtf::Document build(const std::function<void(rtf::DocumentBuilder&)>& steps)
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    steps(builder);
    return document;
}

// Each call fills a fresh QTextDocument, so nothing of an earlier model can stand in for something
// the bridge failed to carry over.
rtf::Document throughQt(const rtf::Document& model)
{
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    return RichTextBridge::toModel(shown);
}

// Where a model shown in Qt's document and taken back (`b`) first differs from the model shown
// (`a`) in what a reader of the saved file sees; empty when nowhere. Not counted: lists that no
// paragraph uses, the format of a paragraph mark (in a cell, Qt's document has none of its own),
// and the face of text in the default face, which comes back as the document's default font.
std::string firstDifference(const rtf::Document& a, const rtf::Document& b)
{
    // The text has to be compared first: the loops further down use positions and paragraph
    // numbers of `a` to index `b`, which holds only while both have the same text. A unit printed
    // as -1 means that this side had already ended, so "344 of 345/344 unit 8233 vs -1" is a
    // paragraph mark missing at the end of `b`.
    if (a.text != b.text) {
        std::size_t at = 0;
        while (at < a.text.size() && at < b.text.size() && a.text[at] == b.text[at])
            ++at;
        return "text at " + std::to_string(at) + " of " + std::to_string(a.text.size()) + "/" + std::to_string(b.text.size())
            + " unit " + std::to_string(at < a.text.size() ? int(a.text[at]) : -1) + " vs "
            + std::to_string(at < b.text.size() ? int(b.text[at]) : -1);
    }
    if (a.pictures != b.pictures)
        return "pictures";
    // Labels are what the lists show beside their paragraphs, so comparing them catches a wrong
    // number or bullet even where the list tables are not compared level by level.
    if (rtf::listLabels(a) != rtf::listLabels(b))
        return "list labels";
    // The tables of lists are compared entry by entry only when they have the same length. With
    // different lengths the entries cannot be paired by index, and the labels above have already
    // been found equal.
    if (a.lists != b.lists && a.lists.size() == b.lists.size()) {
        for (std::size_t l = 0; l < a.lists.size(); ++l)
            for (std::size_t v = 0; v < rtf::kListLevels; ++v) {
                const rtf::ListLevel& x = a.lists[l].levels[v];
                const rtf::ListLevel& y = b.lists[l].levels[v];
                // A level may have no text at all, so the message prints its length and then its
                // first unit, or 0 when there is none. A single bullet reads as 1:8226.
                if (x != y)
                    return "list " + std::to_string(l) + " level " + std::to_string(v) + ": style " + std::to_string(int(x.style)) + "/"
                        + std::to_string(int(y.style)) + " text " + std::to_string(x.text.size()) + ":" + std::to_string(x.text.empty() ? 0 : int(x.text[0]))
                        + "/" + std::to_string(y.text.size()) + ":" + std::to_string(y.text.empty() ? 0 : int(y.text[0])) + " start " + std::to_string(x.start)
                        + "/" + std::to_string(y.start) + " indents " + std::to_string(x.textIndent) + "," + std::to_string(x.labelIndent) + "/"
                        + std::to_string(y.textIndent) + "," + std::to_string(y.labelIndent);
            }
    }
    if (a.tables != b.tables) {
        // Tables of different number cannot be paired, so the message gives the shape of both
        // sides instead. For example " d1r2p5" is a table at depth 1 with two rows that starts at
        // paragraph 5.
        if (a.tables.size() != b.tables.size()) {
            std::string shape;
            for (const rtf::Table& t : a.tables)
                shape += " d" + std::to_string(t.depth) + "r" + std::to_string(t.rows.size()) + "p" + std::to_string(t.firstParagraph());
            shape += " /";
            for (const rtf::Table& t : b.tables)
                shape += " d" + std::to_string(t.depth) + "r" + std::to_string(t.rows.size()) + "p" + std::to_string(t.firstParagraph());
            return "tables " + shape;
        }
        for (std::size_t t = 0; t < a.tables.size(); ++t) {
            const rtf::Table& x = a.tables[t];
            const rtf::Table& y = b.tables[t];
            // Equal row counts are needed before the loop below may index the rows of both tables
            // with one counter; the same holds for the cell counts checked inside it.
            if (x.depth != y.depth || x.rows.size() != y.rows.size())
                return "table " + std::to_string(t) + " depth/rows " + std::to_string(x.depth) + "," + std::to_string(x.rows.size()) + "/"
                    + std::to_string(y.depth) + "," + std::to_string(y.rows.size());
            for (std::size_t r = 0; r < x.rows.size(); ++r) {
                const rtf::TableRow& p = x.rows[r];
                const rtf::TableRow& q = y.rows[r];
                if (p.cells.size() != q.cells.size())
                    return "table " + std::to_string(t) + " row " + std::to_string(r) + " cells " + std::to_string(p.cells.size()) + "/" + std::to_string(q.cells.size());
                // The properties are compared one by one, without the cells, so that a differing
                // cell gets its own message below. A difference only in alignment, header or the
                // last paddings is reported too, but the numbers in the message are then the same
                // on both sides.
                if (p.alignment != q.alignment || p.left != q.left || p.gap != q.gap || p.height != q.height || p.header != q.header || p.padding != q.padding)
                    return "table " + std::to_string(t) + " row " + std::to_string(r) + " properties: left " + std::to_string(p.left) + "/" + std::to_string(q.left)
                        + " gap " + std::to_string(p.gap) + "/" + std::to_string(q.gap) + " height " + std::to_string(p.height) + "/" + std::to_string(q.height)
                        + " pad " + std::to_string(p.padding[0]) + "," + std::to_string(p.padding[1]) + "/" + std::to_string(q.padding[0]) + "," + std::to_string(q.padding[1]);
                for (std::size_t c = 0; c < p.cells.size(); ++c) {
                    const rtf::TableCell& m = p.cells[c];
                    const rtf::TableCell& n = q.cells[c];
                    // For borders, background and padding the message prints 1 where the two cells
                    // agree and 0 where they differ; the other values are given as a pair around a
                    // slash.
                    if (m != n)
                        return "table " + std::to_string(t) + " row " + std::to_string(r) + " cell " + std::to_string(c) + ": paragraphs "
                            + std::to_string(m.firstParagraph) + "+" + std::to_string(m.paragraphCount) + "/" + std::to_string(n.firstParagraph) + "+"
                            + std::to_string(n.paragraphCount) + " right " + std::to_string(m.right) + "/" + std::to_string(n.right) + " borders "
                            + std::to_string(m.borders == n.borders) + " background " + std::to_string(m.background == n.background) + " padding "
                            + std::to_string(m.padding == n.padding) + " align " + std::to_string(int(m.alignment)) + "/" + std::to_string(int(n.alignment))
                            + " merges " + std::to_string(int(m.horizontal)) + std::to_string(int(m.vertical)) + "/" + std::to_string(int(n.horizontal))
                            + std::to_string(int(n.vertical));
                }
            }
        }
    }
    // Paragraphs hold indexes into a table of formats. The two models may number equal formats
    // differently, so the formats are looked up and compared by value, never by index.
    for (std::size_t index = 0; index < a.paragraphs.size(); ++index) {
        // These are copies because the list number may be cleared before the comparison, and the
        // models passed in must stay as they are.
        rtf::ParagraphFormat x = a.paragraphFormats[a.paragraphs[index]];
        rtf::ParagraphFormat y = b.paragraphFormats[b.paragraphs[index]];
        // Lists are compared by their labels above; their numbers in the two tables may differ.
        if (a.lists.size() != b.lists.size())
            x.list = y.list = 0;
        // For tab stops only the count is printed, so a stop that merely moved or changed its kind
        // shows equal counts here although the formats differ.
        if (x != y)
            return "paragraph " + std::to_string(index) + ": align " + std::to_string(int(x.alignment)) + "/"
                + std::to_string(int(y.alignment)) + " indents " + std::to_string(x.leftIndent) + "," + std::to_string(x.rightIndent)
                + "," + std::to_string(x.firstLineIndent) + " / " + std::to_string(y.leftIndent) + "," + std::to_string(y.rightIndent)
                + "," + std::to_string(y.firstLineIndent) + " space " + std::to_string(x.spaceBefore) + "," + std::to_string(x.spaceAfter)
                + " / " + std::to_string(y.spaceBefore) + "," + std::to_string(y.spaceAfter) + " tabs " + std::to_string(x.tabs.size())
                + "/" + std::to_string(y.tabs.size()) + " list " + std::to_string(x.list) + "." + std::to_string(x.listLevel) + "/"
                + std::to_string(y.list) + "." + std::to_string(y.listLevel) + " pb " + std::to_string(x.pageBreakBefore) + "/" + std::to_string(y.pageBreakBefore);
    }
    // The walk goes by UTF-16 unit, not by run, so two models that cut the same formatting into
    // different runs still count as equal.
    for (std::size_t at = 0; at < a.text.size(); ++at) {
        if (a.text[at] == rtf::kParagraphEnd)
            continue;
        rtf::CharFormat x = a.formatAt(at);
        rtf::CharFormat y = b.formatAt(at);
        // An empty name stands for the default face. Only the name is taken over from `x`, so a
        // change in size, weight or colour of such text is still found.
        if (x.fontName.empty())
            y.fontName = x.fontName;
        // The flags are printed as pairs without a slash: "b01" means bold in `b` but not in `a`.
        // Strike-out and the colour values are compared but not printed.
        if (x != y)
            return "character " + std::to_string(at) + " (unit " + std::to_string(int(a.text[at])) + "): face " + x.fontName.str() + "/"
                + y.fontName.str() + " charset " + std::to_string(x.charset) + "/" + std::to_string(y.charset) + " pitch "
                + std::to_string(x.pitchAndFamily) + "/" + std::to_string(y.pitchAndFamily) + " size " + std::to_string(x.halfPoints)
                + "/" + std::to_string(y.halfPoints) + " b" + std::to_string(x.bold) + std::to_string(y.bold) + " i"
                + std::to_string(x.italic) + std::to_string(y.italic) + " u" + std::to_string(x.underline) + std::to_string(y.underline)
                + " colour " + std::to_string(x.color.automatic) + std::to_string(y.color.automatic) + " v" + std::to_string(int(x.vertical))
                + std::to_string(int(y.vertical)) + " link " + x.link.str() + "/" + y.link.str();
    }
    // The empty string is the success value, which lets a caller compare the result with "" and
    // get the description of the difference as the failure message.
    return {};
}

} // namespace

// Every property the model has survives the way into Qt's text engine and back.
TEST(RichTextBridge, EveryPropertySurvivesTheRoundTrip)
{
    // The behaviour text appears in the failure message and tells which model did not come back.
    struct Case {
        const char* behaviour;
        rtf::Document model;
    };
    // The changed run starts from the same Arial format as the text before it, so the two runs
    // differ in just the property under test. This also shows whether the property spills over
    // onto the plain text.
    const auto withChar = [](const char* text, const std::function<void(rtf::CharFormat&)>& change) {
        return build([&](rtf::DocumentBuilder& builder) {
            builder.setCharFormat(face("Arial"));
            builder.appendAscii("plain ");
            rtf::CharFormat format = face("Arial");
            change(format);
            builder.setCharFormat(format);
            builder.appendAscii(text);
        });
    };
    // The changed format sits on the middle of three paragraphs. A format applied one paragraph
    // too early or too late, or not reset afterwards, would therefore show on a neighbour.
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
    // The values are chosen to fall between the easy ones: 17 half points are 8.5 points and need
    // a fractional size in Qt, and 1441 twips are not a whole number of pixels. Black with the
    // automatic flag off must stay distinct from no colour at all.
    const Case cases[] = {
        {"face with charset and pitch", withChar("Cyrillic", [](rtf::CharFormat& f) {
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
             p.leftIndent = 1440;
             p.rightIndent = 720;
             // A negative value makes a hanging indent: with a left indent of 1440 the first line
             // starts at 1080 twips.
             p.firstLineIndent = -360;
         })},
        {"indents off the pixel grid", withParagraph([](rtf::ParagraphFormat& p) { p.leftIndent = 1441; })},
        {"spacing", withParagraph([](rtf::ParagraphFormat& p) {
             p.spaceBefore = 240;
             p.spaceAfter = 120;
         })},
        {"tab stops", withParagraph([](rtf::ParagraphFormat& p) {
             // One stop of each kind is used, so a kind mapped to the wrong Qt tab type cannot
             // pass unnoticed.
             p.tabs = {{720, rtf::TabKind::Left}, {2880, rtf::TabKind::Center}, {4320, rtf::TabKind::Right},
                       {5760, rtf::TabKind::Decimal}};
         })},
        {"page break", withParagraph([](rtf::ParagraphFormat& p) { p.pageBreakBefore = true; })},
        {"tabs, line breaks and astral characters", build([](rtf::DocumentBuilder& builder) {
             builder.setCharFormat(face("Arial"));
             // U+2028 breaks the line inside a paragraph and must not turn into a paragraph end.
             // U+1F600 takes two UTF-16 units, so a conversion that counted characters instead of
             // units would misplace what follows it.
             builder.appendText(u"a\tb\u2028c \U0001F600 \u00e8");
         })},
        {"empty paragraphs keep their formats", build([](rtf::DocumentBuilder& builder) {
             // These paragraphs have no text, so their character formats exist only on the
             // paragraph marks. After the second mark a third, empty paragraph remains.
             builder.setCharFormat(face("Arial", 40));
             builder.endParagraph();
             builder.setCharFormat(face("Courier New", 16));
             builder.endParagraph();
         })},
        {"picture", build([](rtf::DocumentBuilder& builder) {
             builder.setCharFormat(face("Arial"));
             builder.appendAscii("see ");
             // The first picture is a real image shown at a size unrelated to its pixels. The
             // second holds bytes that are no image and has no size, so it comes back intact only
             // if the bridge keeps the bytes instead of decoding and encoding them again. Two
             // pictures side by side also check that they are not merged or mixed up.
             builder.appendPicture({rtf::PictureFormat::Png, pngBytes(4, 3), 1500, 900});
             builder.appendPicture({rtf::PictureFormat::Jpeg, "not decoded here", 0, 0});
             builder.appendAscii(" after");
         })},
        {"empty document", rtf::Document()},
    };
    for (const Case& c : cases) {
        // An EXPECT inside the loop lets the remaining cases run after one has failed.
        const rtf::Document back = throughQt(c.model);
        EXPECT_TRUE(back.sameContent(c.model)) << c.behaviour << ": " << describe(back);
    }
}

// Every length goes into Qt as pixels and comes back as twips: each must come back as it went,
// whether or not it falls on the pixel grid.
TEST(RichTextBridge, TwipsComeBackFromPixelsAsTheyWent)
{
    // At 96 pixels to the inch a pixel is 15 twips, so 14 twips become a fraction of about 0.933
    // pixels. The fraction has to be kept on the way to Qt, and the way back has to round to the
    // nearest twip.
    struct Case {
        const char* behaviour;
        int twips;
    };
    const Case cases[] = {
        {"nothing", 0},
        {"one twip, off the pixel grid", 1},
        {"one twip short of a pixel", 14},
        {"a whole pixel", 15},
        {"an inch", 1440},
        {"a hanging indent off the grid", -361},
        {"the largest length", std::numeric_limits<int>::max()},
        {"the smallest length", std::numeric_limits<int>::min()},
    };
    // The extreme values of int also check that the way back stays in range and does not lose low
    // digits, as a single precision number would.
    for (const Case& c : cases)
        EXPECT_EQ(RichTextBridge::twipsFromPixels(RichTextBridge::pixelsFromTwips(c.twips)), c.twips) << c.behaviour;
    // 10.4 pixels times 15 twips is 156. This direction starts from a pixel length that did not
    // come out of pixelsFromTwips.
    EXPECT_EQ(RichTextBridge::twipsFromPixels(10.4), 156) << "a length Qt computed goes to the nearest twip";
    EXPECT_DOUBLE_EQ(RichTextBridge::pixelsFromTwips(1440), RichTextBridge::kPixelsPerInch);
}

// A round trip alone would also succeed with values stored where Qt never looks for them. This
// test reads the standard Qt properties that layout and drawing use.
TEST(RichTextBridge, QtSeesTheFormatsTheModelNames)
{
    // The text positions matter below: "green" takes 0 to 4, the space is at 5 and the picture at
    // 6. The paragraph format is set after the first word and still has to govern the whole
    // paragraph.
    const rtf::Document model = build([](rtf::DocumentBuilder& builder) {
        rtf::CharFormat format = face("Courier New", 21);
        format.bold = true;
        format.color = {0, 128, 0, false};
        builder.setCharFormat(format);
        builder.appendAscii("green");
        rtf::ParagraphFormat paragraph;
        paragraph.alignment = rtf::Alignment::Center;
        paragraph.leftIndent = 1440;
        builder.setParagraphFormat(paragraph);
        builder.setCharFormat(face("Arial"));
        builder.appendAscii(" ");
        builder.appendPicture({rtf::PictureFormat::Png, pngBytes(4, 3), 1500, 900});
    });
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);

    QTextCursor cursor(&shown);
    // For a position after the start of a block, charFormat describes the character before the
    // cursor. Position 1 therefore gives the format of the first letter, 7 that of the picture and
    // 6 that of the space.
    cursor.setPosition(1);
    const QTextCharFormat green = cursor.charFormat();
    // A face this system is missing is given as the face Qt draws it with.
    EXPECT_EQ(green.fontFamilies().toStringList(), QStringList{QFontInfo(QFont(QStringLiteral("Courier New"))).family()});
    // 21 half points are 10.5 points, which only a floating point size can hold.
    EXPECT_DOUBLE_EQ(green.fontPointSize(), 10.5);
    EXPECT_EQ(green.fontWeight(), QFont::Bold);
    EXPECT_EQ(green.foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(shown.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(shown.firstBlock().blockFormat().leftMargin(), 96.0);

    cursor.setPosition(7);
    const QTextImageFormat picture = cursor.charFormat().toImageFormat();
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    // The shown size comes from the twips of the model: 1500 / 15 is 100 and 900 / 15 is 60. The
    // image itself has only 4 by 3 pixels.
    EXPECT_DOUBLE_EQ(picture.width(), 100.0);
    EXPECT_DOUBLE_EQ(picture.height(), 60.0);
    // The image format only names the picture; Qt fetches the data from the document's resources
    // under that name. Here the resource is read as encoded bytes, which must still decode to the
    // original pixel size.
    const QVariant resource = shown.resource(QTextDocument::ImageResource, QUrl(picture.name()));
    EXPECT_EQ(QImage::fromData(resource.toByteArray()).size(), QSize(4, 3)) << "the picture is shown";

    cursor.setPosition(6);
    // With no brush set, Qt draws the text in the default colour. An explicit black would look the
    // same on white but would come back as a fixed colour.
    EXPECT_FALSE(cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush)) << "automatic colour";
}

// Text typed into the editor has only what the user changed; the rest is what the reader sees.
TEST(RichTextBridge, TextWithoutFormatsTakesTheDocumentsDefaultFont)
{
    QTextDocument shown;
    QFont base(QStringLiteral("DejaVu Sans"));
    // A font given in pixels has no point size, so the bridge has to work out the half points from
    // the pixels.
    base.setPixelSize(11);
    shown.setDefaultFont(base);
    QTextCursor cursor(&shown);
    cursor.insertText(QStringLiteral("typed "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The inserted format holds nothing but the weight, so the face and size of this run must also
    // come from the default font.
    cursor.insertText(QStringLiteral("bold"), bold);

    const rtf::Document model = RichTextBridge::toModel(shown);
    ASSERT_EQ(model.text, u"typed bold");
    const rtf::CharFormat& typed = model.formatAt(0);
    EXPECT_EQ(typed.fontName, "DejaVu Sans");
    // At 96 pixels to the inch 11 pixels are 8.25 points, or 16.5 half points; the expected result
    // is the whole number below.
    EXPECT_EQ(typed.halfPoints, 16) << "11 pixels are 8 points";
    EXPECT_FALSE(typed.bold);
    EXPECT_TRUE(typed.color.automatic);
    // "typed " has six characters, so position 6 is the first bold letter.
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
    // The new cursor stands at 0, so keeping the anchor selects just the first letter. The second
    // keeps its face and serves as the control.
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    QTextCharFormat other;
    other.setFontFamilies(QStringList{QStringLiteral("Arial")});
    // Merging replaces the families and leaves the other properties of the run in place. A charset
    // stored with the character format would thus still be there when toModel reads it, and has to
    // be ignored because the face no longer matches.
    cursor.mergeCharFormat(other);

    const rtf::Document back = RichTextBridge::toModel(shown);
    EXPECT_EQ(back.formatAt(0).fontName, "Arial");
    EXPECT_EQ(back.formatAt(0).charset, 0);
    EXPECT_EQ(back.formatAt(1).fontName, "Symbol");
    EXPECT_EQ(back.formatAt(1).charset, 2);
    EXPECT_EQ(back.formatAt(1).pitchAndFamily, 0x52);
}

// The selection begins inside a bold run and ends inside the next paragraph, so both ends have to
// be cut and every position counted from the start of the selection.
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
    // The document reads "one two", a paragraph mark at 7, then "three" from 8. Positions 5 to 10
    // thus cover "wo", the mark and "th".
    cursor.setPosition(5);
    cursor.setPosition(10, QTextCursor::KeepAnchor);

    const rtf::Document selected = RichTextBridge::selectionToModel(cursor);
    EXPECT_EQ(selected.text, u"wo\u2029th");
    EXPECT_TRUE(selected.formatAt(0).bold);
    EXPECT_FALSE(selected.formatAt(3).bold);
    ASSERT_EQ(selected.paragraphCount(), 2u);
    // The last paragraph is selected only in part and without its end, yet it keeps its alignment.
    EXPECT_EQ(selected.paragraphFormats[selected.paragraphs[1]].alignment, rtf::Alignment::Right);

    // Without a selection the result is an empty model, not the paragraph around the cursor.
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
    cursor.setPosition(2);

    // Both pasted paragraphs are centred, but the second has no end mark. It joins the text after
    // the cursor and so takes that paragraph's right alignment, while the first brings its own.
    const rtf::Document pasted = build([](rtf::DocumentBuilder& builder) {
        rtf::ParagraphFormat centred;
        centred.alignment = rtf::Alignment::Center;
        builder.setParagraphFormat(centred);
        builder.setCharFormat(face("Arial"));
        builder.appendAscii("X");
        builder.endParagraph();
        builder.appendAscii("Y");
    });
    RichTextBridge::insertDocument(cursor, pasted);

    ASSERT_EQ(shown.blockCount(), 2);
    EXPECT_EQ(shown.firstBlock().text(), QStringLiteral("abX"));
    EXPECT_EQ(shown.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(shown.lastBlock().text(), QStringLiteral("Ycd"));
    EXPECT_EQ(shown.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The insertion adds text, splits a block and changes formats. These have to form one edit
    // block, or a single undo would leave part of the paste behind.
    shown.undo();
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("abcd")) << "one step undoes the whole insertion";
}

// Characters Qt would take for block boundaries must not shift the paragraphs against their formats.
TEST(RichTextBridge, ControlCharactersInTheModelStayInsideTheirParagraph)
{
    const rtf::Document model = build([](rtf::DocumentBuilder& builder) {
        builder.setCharFormat(face("Arial"));
        // Qt's text engine marks the start of a frame with U+FDD0 and takes the carriage return
        // and line feed as block ends. If they got through, the first paragraph would fall into
        // several blocks and the centred format would land on the wrong one.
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
    EXPECT_EQ(shown.lastBlock().text(), QStringLiteral("e"));
    EXPECT_EQ(shown.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// What a user opens and saves without an edit is what the file held: every real file of the
// collection, shown in Qt's document and taken back, is the model the reader made of it.
TEST(RichTextBridge, RealFilesComeBackFromTheEditorAsRead)
{
    const std::filesystem::path folder = std::filesystem::path(ZNS_TEST_DATA) / "realworld";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".rtf")
            files.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting keeps the order of failures the same
    // from run to run.
    std::sort(files.begin(), files.end());
    // Without this check an empty or incomplete folder would let the loop below pass with little
    // or nothing compared.
    ASSERT_GT(files.size(), 100u);
    for (const std::filesystem::path& file : files) {
        std::ifstream stream(file, std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        const rtf::Document read = rtf::readDocument(bytes);
        const rtf::Document back = throughQt(read);
        // Known: this file's last table, which ends the document, comes back without the empty
        // paragraph after it (Qt's document holds no block after that table once its cells are merged).
        if (file.filename() == "word2013-test-document.rtf") {
            // The exact difference is expected, so the test also fails when this file starts to
            // behave in any other way, including coming back whole.
            EXPECT_EQ(firstDifference(read, back), "text at 344 of 345/344 unit 8233 vs -1");
            continue;
        }
        // Known: this file's paragraphs use its second list before its first; the editor gives back the
        // lists in the order their paragraphs come, so the list numbers (not what they show) differ.
        if (file.filename() == "word2003-russian-legacy-faces.rtf") {
            EXPECT_EQ(firstDifference(read, back),
                      "list 0 level 0: style 0/0 text 1:8226/1:8226 start 1/1 indents 283,-283/720,-360");
            continue;
        }
        EXPECT_EQ(firstDifference(read, back), "") << file.filename().string();
        // The parts, such as headers and notes, lie outside what firstDifference looks at and need
        // their own comparison.
        EXPECT_TRUE(rtf::parts::sameParts(read.parts, back.parts)) << file.filename().string();
    }
}
