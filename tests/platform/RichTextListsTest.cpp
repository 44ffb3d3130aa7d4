// Lists between the model and Qt's document: shown as QTextLists, taken back as they were read,
// and lists made or extended in the editor saved as lists.

#include "bridge/RichTextBridge.h"
#include "bridge/RichTextLists.h"
#include "Rtf.h"
#include "TRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kListsRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}}"
    "{\\*\\listtable{\\list\\listtemplateid1"
    "{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}\\fi-360\\li720}"
    "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}\\fi-360\\li1440}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1\\fi-360\\li2160}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9830 ?;}{\\levelnumbers;}\\fi-360\\li2880}"
    "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
    "\\pard Before\\par"
    "{\\listtext (3)\\tab}\\pard\\fi-360\\li720\\ls1 One\\par"
    "{\\listtext 3.a.\\tab}\\pard\\fi-360\\li1440\\ls1\\ilvl1 One a\\par"
    "{\\listtext \\'b7\\tab}\\pard\\fi-360\\li2160\\ls1\\ilvl2 Dot\\par"
    "{\\listtext x\\tab}\\pard\\fi-360\\li2880\\ls1\\ilvl3 Diamond\\par"
    "{\\listtext (4)\\tab}\\pard\\fi-360\\li720\\ls1 Two\\par"
    "\\pard After\\par}";

QTextBlock blockWith(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text() == text)
            return block;
    }
    ADD_FAILURE() << text.toStdString();
    return {};
}

TEST(RichTextLists, ReadListsShowAsQtListsAndComeBackAsRead)
{
    const std::optional<rtf::Document> model = rtf::readRtf(kListsRtf);
    ASSERT_TRUE(model);
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, *model);

    struct Case {
        const char* text;
        QTextListFormat::Style style;
        const char* prefix;
        const char* suffix;
    };
    const Case cases[] = {
        {"One", QTextListFormat::ListDecimal, "(", ")"},
        {"One a", QTextListFormat::ListLowerAlpha, "", "."},
        {"Dot", QTextListFormat::ListDisc, "", ""},
        // A bullet Qt has no style for shows as the nearest; the model keeps the real one.
        {"Diamond", QTextListFormat::ListDisc, "", ""},
        {"Two", QTextListFormat::ListDecimal, "(", ")"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const QTextBlock block = blockWith(shown, test.text);
        ASSERT_NE(block.textList(), nullptr);
        const QTextListFormat format = block.textList()->format();
        EXPECT_EQ(format.style(), test.style);
        EXPECT_EQ(format.numberPrefix().toStdString(), test.prefix);
        EXPECT_EQ(format.numberSuffix().toStdString(), test.suffix);
        // The label hangs in front of the text, which starts at the paragraph's left indent.
        EXPECT_EQ(block.blockFormat().textIndent(), 0);
    }
    EXPECT_EQ(blockWith(shown, "One").textList(), blockWith(shown, "Two").textList()) << "one list goes on past its sublevels";
    EXPECT_EQ(blockWith(shown, "Before").textList(), nullptr);
    EXPECT_EQ(blockWith(shown, "After").textList(), nullptr);

    const rtf::Document back = RichTextBridge::toModel(shown);
    EXPECT_TRUE(back.sameContent(*model)) << rtf::visibleText(back);
    EXPECT_EQ(rtf::visibleText(back), "Before\n(3)\tOne\n3.a.\tOne a\n•\tDot\n♦\tDiamond\n(4)\tTwo\nAfter\n");
}

TEST(RichTextLists, ListsMadeAndExtendedInTheEditorAreSavedAsLists)
{
    QTextDocument shown;
    QTextCursor cursor(&shown);
    cursor.insertText(QStringLiteral("Intro"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("First"));
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListUpperRoman);
    format.setIndent(1);
    cursor.createList(format);
    // Enter at the end of an item starts the next item of the same list.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Second"));
    ASSERT_EQ(cursor.block().textList(), blockWith(shown, "First").textList());

    const rtf::Document model = RichTextBridge::toModel(shown);
    ASSERT_EQ(model.lists.size(), 1u);
    EXPECT_EQ(model.lists[0].levels[0].style, rtf::NumberStyle::UpperRoman);
    EXPECT_EQ(rtf::visibleText(model), "Intro\nI.\tFirst\nII.\tSecond\n");
    const std::string saved = rtf::writeRtf(model);
    const std::optional<rtf::Document> reopened = rtf::readRtf(saved);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->sameContent(model)) << saved;

    // Shown again, the same list comes back out.
    QTextDocument again;
    RichTextBridge::fillDocument(again, *reopened);
    EXPECT_TRUE(RichTextBridge::toModel(again).sameContent(model));
}

TEST(RichTextLists, PastedListItemsStayInTheirList)
{
    const std::optional<rtf::Document> model = rtf::readRtf(kListsRtf);
    ASSERT_TRUE(model);
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, *model);
    QTextCursor selection(&shown);
    selection.setPosition(blockWith(shown, "One").position());
    selection.setPosition(blockWith(shown, "Two").position() + 3, QTextCursor::KeepAnchor);
    const rtf::Document copied = RichTextBridge::selectionToModel(selection);
    EXPECT_EQ(rtf::visibleText(copied), "(3)\tOne\n3.a.\tOne a\n•\tDot\n♦\tDiamond\n(4)\tTwo\n");

    QTextDocument target;
    QTextCursor cursor(&target);
    cursor.insertText(QStringLiteral("Start"));
    cursor.insertBlock();
    RichTextBridge::insertDocument(cursor, copied);
    EXPECT_NE(blockWith(target, "One").textList(), nullptr);
    EXPECT_NE(blockWith(target, "Dot").textList(), nullptr);
}

// Typing in the editor as a word processor's user does: Enter after an item starts the next one,
// Enter on an empty item ends the list there.
TEST(RichTextLists, EnterGoesOnWithTheListAndEndsItOnAnEmptyItem)
{
    TRichEdit editor;
    editor.setContent(*rtf::readRtf(kListsRtf));
    QTextCursor cursor(blockWith(*editor.wholeDocument(), "Two"));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "Three");
    EXPECT_EQ(blockWith(*editor.wholeDocument(), "Three").textList(), blockWith(*editor.wholeDocument(), "Two").textList());
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "Plain");
    const QTextBlock plain = blockWith(*editor.wholeDocument(), "Plain");
    EXPECT_EQ(plain.textList(), nullptr);
    EXPECT_EQ(plain.previous().text(), "Three") << "the empty item is gone, not left behind";
    EXPECT_EQ(plain.blockFormat().leftMargin(), 0) << "the paragraph after the list is not indented as an item";
    EXPECT_EQ(rtf::visibleText(editor.content()),
              "Before\n(3)\tOne\n3.a.\tOne a\n•\tDot\n♦\tDiamond\n(4)\tTwo\n(5)\tThree\nPlain\nAfter\n");
}

// Copied list items reach other programs as lists, in RTF and in HTML, and paste back as lists.
TEST(RichTextLists, CopiedItemsAreListsForOtherPrograms)
{
    TRichEdit editor;
    editor.setContent(*rtf::readRtf(kListsRtf));
    QTextCursor selection(blockWith(*editor.wholeDocument(), "One"));
    selection.setPosition(blockWith(*editor.wholeDocument(), "Two").position() + 3, QTextCursor::KeepAnchor);
    editor.setTextCursor(selection);
    editor.copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    const QString rtfText = QString::fromLatin1(copied->data(QStringLiteral("text/rtf")));
    EXPECT_TRUE(rtfText.contains(QStringLiteral("\\listoverridetable"))) << rtfText.toStdString();
    EXPECT_TRUE(rtfText.contains(QStringLiteral("\\ls1\\ilvl1"))) << rtfText.toStdString();
    const QString html = copied->html();
    EXPECT_TRUE(html.contains(QStringLiteral("<ol")) && html.contains(QStringLiteral("<ul"))) << html.toStdString();

    TRichEdit target;
    target.setFocus();
    target.paste();
    EXPECT_NE(blockWith(*target.wholeDocument(), "One a").textList(), nullptr);
    EXPECT_TRUE(rtf::visibleText(target.content()).starts_with("(3)\tOne\n3.a.\tOne a\n"));
}

// The labels as the editor and the printout draw them, paragraph by paragraph.
std::vector<std::string> shownLabels(const QTextDocument& document)
{
    std::vector<std::string> labels;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.textList() != nullptr)
            labels.push_back(RichTextBridge::listLabel(block).toStdString());
    }
    return labels;
}

// The labels Word writes beside its list paragraphs (and the model numbers), in order.
std::vector<std::string> modelLabels(const rtf::Document& document)
{
    std::vector<std::string> labels;
    const std::vector<std::u16string> all = rtf::listLabels(document);
    for (std::size_t paragraph = 0; paragraph < all.size(); ++paragraph) {
        const std::uint32_t format = document.paragraphs[paragraph];
        if (format < document.paragraphFormats.size() && document.paragraphFormats[format].list != 0)
            labels.push_back(QString::fromStdU16String(all[paragraph]).toStdString());
    }
    return labels;
}

constexpr const char* kOutlineTable =
    "{\\*\\listtable{\\list"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}\\fi-360\\li720}"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}\\fi-360\\li1440}"
    "{\\listlevel\\levelnfc2\\levelstartat4{\\leveltext\\'05\\'00.\\'01.\\'02;}\\fi-720\\li2160}"
    "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}";

// Labels Qt's list styles cannot make: start values, numbers of the levels above, a list
// that goes on after other text, Word 6 numbering with its own start.
TEST(RichTextLists, LabelsAreDrawnAsTheFileNumbersThem)
{
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> labels;
    };
    const std::string item = "\\pard\\fi-360\\li720\\ls1 ";
    const std::string sub = "\\pard\\fi-360\\li1440\\ls1\\ilvl1 ";
    const std::string third = "\\pard\\fi-720\\li2160\\ls1\\ilvl2 ";
    const Case cases[] = {
        {"outline numbers", item + "A\\par" + sub + "A1\\par" + sub + "A2\\par" + third + "A2x\\par" + third + "A2y\\par" +
                                item + "B\\par" + sub + "B1\\par",
         {"1.", "1.1.", "1.2.", "1.2.iv", "1.2.v", "2.", "2.1."}},
        {"a level with no item above it counts the level above from its start", sub + "Alone\\par" + item + "A\\par",
         {"1.1.", "1."}},
        {"a list goes on after other text", item + "A\\par\\pard Text\\par" + sub + "A1\\par\\pard More\\par" + sub +
                                                 "A2\\par" + item + "B\\par",
         {"1.", "1.1.", "1.2.", "2."}},
        {"a start value", "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart7\\pntxta )}One\\par"
                          "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart7\\pntxta )}Two\\par",
         {"7)", "8)"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<rtf::Document> model = rtf::readRtf(std::string("{\\rtf1\\ansi") + kOutlineTable + test.body + "}");
        ASSERT_TRUE(model);
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, *model);
        EXPECT_EQ(shownLabels(shown), test.labels);
        EXPECT_EQ(modelLabels(*model), test.labels);
    }

    // Start values and bullets Qt has no style for.
    const std::optional<rtf::Document> model = rtf::readRtf(kListsRtf);
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, *model);
    EXPECT_EQ(shownLabels(shown), (std::vector<std::string>{"(3)", "3.a.", "•", "♦", "(4)"}));
}

// The labels are drawn once Qt has laid out the area, while the rest of a large document may
// still wait for its layout between events. Drawing them lays out nothing more: not even where
// the area's corner is in no paragraph, as the caret's is in the empty one before a table that
// starts the document, where Qt's hit test answers with the document's last paragraph.
TEST(RichTextLists, DrawingTheLabelsOfAnAreaLaysOutNothingBelowIt)
{
    std::string body = "\\pard\\par\\trowd\\cellx3000\\cellx6000\\pard\\intbl uno\\cell due\\cell\\row";
    for (int item = 0; item < 6000; ++item)
        body += "\\pard\\fi-360\\li720\\ls1 " + std::string(60, 'x') + "\\par\n";
    const std::optional<rtf::Document> model = rtf::readRtf(std::string("{\\rtf1\\ansi") + kOutlineTable + body + "}");
    ASSERT_TRUE(model);
    TRichEdit editor;
    editor.resize(533, 300);
    editor.show();
    editor.setContent(*model);
    editor.viewport()->repaint();
    QTextDocument& document = *editor.wholeDocument();
    const auto wholeLaidOut = [&document] { return document.lastBlock().layout()->lineCount() > 0; };
    ASSERT_FALSE(wholeLaidOut());
    const auto labels = [&document](const QRectF& area) {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RichTextBridge::drawListLabels(painter, document, area, Qt::black);
        return image;
    };
    const QRectF view(editor.viewport()->rect());
    const QImage shown = labels(view);
    const QRect caret = editor.cursorRect(QTextCursor(&document));
    for (const QRectF area : {QRectF(caret), QRectF(0, 0, 10, 10), QRectF(4, 4, 1, 19)}) {
        labels(area);
        EXPECT_FALSE(wholeLaidOut()) << area.x() << "," << area.y();
    }
    // The same labels as once the whole document is laid out, and some are there.
    document.documentLayout()->documentSize();
    ASSERT_TRUE(wholeLaidOut());
    EXPECT_EQ(shown, labels(view));
    QImage blank(shown.size(), shown.format());
    blank.fill(Qt::white);
    EXPECT_NE(shown, blank);
}

// Every real file's list paragraphs show the labels the model numbers, which are those Word
// wrote beside them (word2013-outline-list: "b.", wordmac-list-styles: "1.3.2.1." "1.4.").
TEST(RichTextLists, RealFilesShowTheLabelsTheirProducersWrote)
{
    const std::filesystem::path folder = std::filesystem::path(ZNS_TEST_DATA) / "realworld";
    int withLists = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".rtf")
            continue;
        std::ifstream stream(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        const rtf::Document model = rtf::readDocument(bytes);
        if (model.lists.empty())
            continue;
        ++withLists;
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, model);
        EXPECT_EQ(shownLabels(shown), modelLabels(model)) << entry.path().filename().string();
        if (entry.path().filename() == "wordmac-list-styles.rtf") {
            EXPECT_EQ(shownLabels(shown),
                      (std::vector<std::string>{"1.", "1.1.", "1.2.", "1.3.", "1.3.1.", "1.3.2.", "1.3.2.1.", "1.4."}));
        }
    }
    EXPECT_GT(withLists, 10);
}

// Enter in the middle of a list makes a new item, and the items after it, and those below
// it, are numbered again.
TEST(RichTextLists, EnterRenumbersTheItemsAfterIt)
{
    TRichEdit editor;
    editor.setContent(*rtf::readRtf(kListsRtf));
    QTextCursor cursor(blockWith(*editor.wholeDocument(), "One"));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "New");
    EXPECT_EQ(shownLabels(*editor.wholeDocument()), (std::vector<std::string>{"(3)", "(4)", "4.a.", "•", "♦", "(5)"}));
    EXPECT_EQ(rtf::visibleText(editor.content()),
              "Before\n(3)\tOne\n(4)\tNew\n4.a.\tOne a\n•\tDot\n♦\tDiamond\n(5)\tTwo\nAfter\n");
    // An item taken out of the list takes its number with it.
    cursor = QTextCursor(blockWith(*editor.wholeDocument(), "New"));
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(blockWith(*editor.wholeDocument(), "New").textList(), nullptr);
    EXPECT_EQ(shownLabels(*editor.wholeDocument()), (std::vector<std::string>{"(3)", "3.a.", "•", "♦", "(4)"}));
}

bool inked(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
        }
    }
    return false;
}

// The label is drawn once, by us, on the screen and on paper, in front of the item's text.
TEST(RichTextLists, LabelsAreDrawnOnScreenAndOnPaper)
{
    const std::optional<rtf::Document> model =
        rtf::readRtf(std::string("{\\rtf1\\ansi") + kOutlineTable + "\\pard Before\\par\\pard\\fi-720\\li1440\\ls1\\ilvl1 Item\\par}");
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, *model);
    shown.setDocumentMargin(0);
    const QTextBlock item = blockWith(shown, "Item");
    const QRectF box = shown.documentLayout()->blockBoundingRect(item);
    // Where the label goes: from the first line's indent (720 twips) to the text (at 1440 twips).
    const QRect labelArea = QRectF(box.left() + 720 * 96.0 / 1440 - 1, box.top(), 720 * 96.0 / 1440, box.height()).toRect();
    const QRect leftOfIt(0, labelArea.top(), labelArea.left() - 2, labelArea.height());

    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        shown.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    }
    EXPECT_FALSE(inked(image, labelArea.united(leftOfIt))) << "Qt draws no label of its own";
    {
        QPainter painter(&image);
        RichTextBridge::drawListLabels(painter, shown, QRectF(image.rect()), Qt::black);
    }
    EXPECT_TRUE(inked(image, labelArea));
    EXPECT_FALSE(inked(image, leftOfIt));

    // On paper, through the editor's page drawing.
    TRichEdit editor;
    editor.setContent(*model);
    QImage page(800, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        ASSERT_GE(editor.formatRange(painter, QRect(0, 0, 8 * 1440, 2 * 1440), 0), 0);
    }
    // On paper the label is in the same place: the page is laid out at the screen's resolution.
    ASSERT_EQ(page.logicalDpiX(), 96);
    EXPECT_TRUE(inked(page, labelArea));
    EXPECT_FALSE(inked(page, leftOfIt));

    // On the screen, in the editor's own painting.
    editor.resize(400, 200);
    const QImage screen = editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRectF shownBox = editor.wholeDocument()->documentLayout()->blockBoundingRect(blockWith(*editor.wholeDocument(), "Item"));
    const QRect labelShown = labelArea.translated((shownBox.topLeft() - box.topLeft()).toPoint());
    EXPECT_TRUE(inked(screen, labelShown));
    EXPECT_FALSE(inked(screen, QRect(0, labelShown.top(), labelShown.left() - 2, labelShown.height())));
}

} // namespace
