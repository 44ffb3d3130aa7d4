// Lists between the model and Qt's document: shown as QTextLists, taken back as they were read,
// and lists made or extended in the editor saved as lists.

#include "RichTextBridge.h"
#include "RichTextLists.h"
#include "Rtf.h"
#include "TRichEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest/QTest>

#include <gtest/gtest.h>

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
    QTextCursor cursor(blockWith(*editor.document(), "Two"));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "Three");
    EXPECT_EQ(blockWith(*editor.document(), "Three").textList(), blockWith(*editor.document(), "Two").textList());
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "Plain");
    const QTextBlock plain = blockWith(*editor.document(), "Plain");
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
    QTextCursor selection(blockWith(*editor.document(), "One"));
    selection.setPosition(blockWith(*editor.document(), "Two").position() + 3, QTextCursor::KeepAnchor);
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
    EXPECT_NE(blockWith(*target.document(), "One a").textList(), nullptr);
    EXPECT_TRUE(rtf::visibleText(target.content()).starts_with("(3)\tOne\n3.a.\tOne a\n"));
}

} // namespace
