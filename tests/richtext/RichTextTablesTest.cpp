// Tables through Qt's text document: shown as QTextTables, taken back as the model's tables.

#include "index/PlainTextIndex.h"
#include "bridge/RichTextBridge.h"
#include "Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

rtf::Document readRtf(const std::string& rtf)
{
    std::optional<rtf::Document> document = rtf::readRtf(rtf);
    EXPECT_TRUE(document.has_value());
    return document ? std::move(*document) : rtf::Document();
}

std::vector<QTextTable*> tablesOf(QTextFrame* frame)
{
    std::vector<QTextTable*> tables;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.push_back(table);
        for (QTextTable* inner : tablesOf(child))
            tables.push_back(inner);
    }
    return tables;
}

std::string dumpText(const rtf::Document& document)
{
    return rtf::visibleText(document);
}

const char* const kSamples[][2] = {
    {"plain", R"({\rtf1 Before\par\trowd\cellx1000\cellx2000\pard\intbl A\cell B\par B2\cell\row
\trowd\cellx1000\cellx2000\pard\intbl C\cell D\cell\row\pard After\par})"},
    {"at the start and end", R"({\rtf1\trowd\cellx1000\pard\intbl A\cell\row})"},
    {"properties", R"({\rtf1{\colortbl;\red255\green0\blue0;}\trowd\trqc\trgaph108\trrh400\trhdr
\clvertalc\clbrdrt\brdrs\brdrw10\brdrcf1\clbrdrb\brdrdb\brdrw30\clcbpat1\clpadt120\cellx1500
\clbrdrl\brdrdot\cellx3000\pard\intbl\qc A\cell B\cell\row\pard After\par})"},
    {"ragged rows", R"({\rtf1\trowd\cellx1000\cellx3000\pard\intbl A\cell B\cell\row
\trowd\cellx2000\cellx3000\pard\intbl C\cell D\cell\row\pard After\par})"},
    {"merges", R"({\rtf1\trowd\clmgf\cellx1000\clmrg\cellx2000\clvmgf\cellx3000\pard\intbl A\cell\cell B\cell\row
\trowd\cellx1000\cellx2000\clvmrg\cellx3000\pard\intbl C\cell D\cell\cell\row\pard After\par})"},
    {"nested", R"({\rtf1\trowd\cellx5000\pard\intbl Out1\par
\pard\intbl\itap2 In A\nestcell In B\nestcell{\*\nesttableprops\trowd\cellx2000\cellx4000\nestrow}{\nonesttables\par}
\pard\intbl\itap1 Out2\cell\row\pard After\par})"},
};

TEST(RichTextTables, ShownAsQtTablesAndTakenBackUnchanged)
{
    for (const auto& [name, rtf] : kSamples) {
        const rtf::Document model = readRtf(rtf);
        ASSERT_FALSE(model.tables.empty()) << name;
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, model);
        EXPECT_EQ(tablesOf(shown.rootFrame()).size(), model.tables.size()) << name;
        const rtf::Document back = RichTextBridge::toModel(shown);
        EXPECT_EQ(dumpText(back), dumpText(model)) << name;
        EXPECT_EQ(back.tables.size(), model.tables.size()) << name;
        EXPECT_TRUE(back.tables == model.tables) << name << "\n" << rtf::writeRtf(back) << "\n" << rtf::writeRtf(model);
        ASSERT_EQ(back.paragraphCount(), model.paragraphCount()) << name;
        for (std::size_t paragraph = 0; paragraph < model.paragraphCount(); ++paragraph)
            EXPECT_EQ(back.paragraphFormats[back.paragraphs[paragraph]], model.paragraphFormats[model.paragraphs[paragraph]])
                << name << " paragraph " << paragraph;
    }
}

// A document of very many cells lays its tables out without Qt's collapsed borders (which
// double the layout's time): each border two cells share is drawn by one of them, and the
// model's borders come back unchanged.
TEST(RichTextTables, VeryManyCellsDrawEachSharedBorderOnce)
{
    const std::string all = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
    // The middle row's second cell has no bottom border: the cell below draws its top.
    std::string rtf = "{\\rtf1\\trowd" + all + "\\cellx1000" + all + "\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
                      "\\trowd" + all + "\\cellx1000\\clbrdrt\\brdrs\\cellx2000\\pard\\intbl C\\cell D\\cell\\row"
                      "\\trowd" + all + "\\cellx1000" + all + "\\cellx2000\\pard\\intbl E\\cell F\\cell\\row\\pard Between\\par";
    for (int row = 0; row < 2600; ++row)
        rtf += "\\trowd" + all + "\\cellx1000" + all + "\\cellx2000\\pard\\intbl x\\cell y\\cell\\row";
    rtf += "\\pard After\\par}";
    const rtf::Document model = readRtf(rtf);
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    const std::vector<QTextTable*> tables = tablesOf(shown.rootFrame());
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_FALSE(tables[0]->format().borderCollapse());
    const auto sides = [&](int row, int column) {
        const QTextTableCellFormat format = tables[0]->cellAt(row, column).format().toTableCellFormat();
        std::string drawn;
        for (const auto& [name, style] : {std::pair{'t', format.topBorderStyle()}, std::pair{'l', format.leftBorderStyle()},
                                          std::pair{'b', format.bottomBorderStyle()}, std::pair{'r', format.rightBorderStyle()}})
            drawn += style == QTextFrameFormat::BorderStyle_None ? '-' : name;
        return drawn;
    };
    EXPECT_EQ(sides(0, 0), "tlbr");
    EXPECT_EQ(sides(0, 1), "t-br");
    EXPECT_EQ(sides(1, 0), "-lbr");
    EXPECT_EQ(sides(1, 1), "----");
    EXPECT_EQ(sides(2, 1), "t-br") << "no bottom above it: it draws the line itself";
    const rtf::Document back = RichTextBridge::toModel(shown);
    EXPECT_TRUE(back.tables == model.tables);

    // A document of few cells keeps Qt's collapsed borders, each cell with all of its own.
    QTextDocument small;
    RichTextBridge::fillDocument(small, readRtf("{\\rtf1\\trowd" + all + "\\cellx1000" + all + "\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
                                                "\\trowd" + all + "\\cellx1000" + all + "\\cellx2000\\pard\\intbl C\\cell D\\cell\\row}"));
    QTextTable* table = tablesOf(small.rootFrame()).front();
    EXPECT_TRUE(table->format().borderCollapse());
    EXPECT_NE(table->cellAt(1, 1).format().toTableCellFormat().topBorderStyle(), QTextFrameFormat::BorderStyle_None);
}

TEST(RichTextTables, GridAndMerges)
{
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, readRtf(kSamples[4][1]));
    const std::vector<QTextTable*> tables = tablesOf(shown.rootFrame());
    ASSERT_EQ(tables.size(), 1u);
    QTextTable* table = tables[0];
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(0, 2).rowSpan(), 2);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 1000 / 15.0);
}

} // namespace

namespace {

// The plain text and its positions count every boundary of Qt's table as one break (CR LF): the
// table's start stands where the paragraph before it ends, each cell's start after the first
// where the cell before ends, the table's end where its last cell ends. So the plain text is the
// model's, each paragraph end a break, whether it ends a cell or not.
TEST(RichTextTables, PlainTextCountsEachTableBoundaryAsABreak)
{
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, readRtf(R"({\rtf1 Before\par\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row
\trowd\cellx1000\cellx2000\pard\intbl C\cell D\cell\row\pard After})"));
    const PlainTextIndex index(shown.toRawText());
    EXPECT_EQ(index.text(), QString("Before\r\nA\r\nB\r\nC\r\nD\r\nAfter"));
    for (const QString& word : {QString("A"), QString("D"), QString("After")}) {
        const int found = index.indexOf(word);
        ASSERT_GE(found, 0) << word.toStdString();
        QTextCursor cursor(&shown);
        cursor.setPosition(index.toCursorPosition(found));
        cursor.setPosition(index.toCursorPosition(found + int(word.size())), QTextCursor::KeepAnchor);
        EXPECT_EQ(cursor.selectedText(), word);
        EXPECT_EQ(index.toTextPosition(cursor.selectionStart()), found);
    }
}

// Typing in a cell and Enter there stay in the cell; Save keeps the table.
TEST(RichTextTables, EditsInACellKeepTheTable)
{
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, readRtf(R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row\pard After\par})"));
    QTextCursor cursor = shown.find("A");
    cursor.clearSelection();
    cursor.insertText("x");
    cursor.insertBlock();
    cursor.insertText("y");
    const rtf::Document back = RichTextBridge::toModel(shown);
    ASSERT_EQ(back.tables.size(), 1u);
    EXPECT_EQ(rtf::visibleText(back), "Ax\ny\tB\nAfter\n");
    EXPECT_EQ(back.tables[0].rows[0].cells[0].paragraphCount, 2u);
    const std::optional<rtf::Document> saved = rtf::readRtf(rtf::writeRtf(back));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->tables, back.tables);
}

} // namespace

namespace {

// Cells selected in a table copy as a table of those cells; a table pasted at the cursor is a table.
TEST(RichTextTables, CopyOfCellsAndPasteOfATable)
{
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, readRtf(R"({\rtf1 Before\par\trowd\cellx1000\cellx2000\cellx3000\pard\intbl A\cell B\cell C\cell\row
\trowd\cellx1000\cellx2000\cellx3000\pard\intbl D\cell E\cell F\cell\row\pard After})"));
    QTextTable* table = tablesOf(shown.rootFrame()).at(0);
    QTextCursor cursor(&shown);
    cursor.setPosition(table->cellAt(0, 1).firstPosition());
    cursor.setPosition(table->cellAt(1, 2).firstPosition(), QTextCursor::KeepAnchor);
    ASSERT_TRUE(cursor.hasComplexSelection());
    const rtf::Document copied = RichTextBridge::selectionToModel(cursor);
    ASSERT_EQ(copied.tables.size(), 1u);
    EXPECT_EQ(copied.tables[0].rows.size(), 2u);
    EXPECT_EQ(copied.tables[0].rows[0].cells.size(), 2u);
    EXPECT_NE(rtf::visibleText(copied).find("B\tC\nE\tF"), std::string::npos) << rtf::visibleText(copied);

    QTextDocument target;
    QTextCursor at(&target);
    at.insertText("Testo ");
    RichTextBridge::insertDocument(at, readRtf(kSamples[0][1]));
    EXPECT_EQ(tablesOf(target.rootFrame()).size(), 1u);
    const rtf::Document pasted = RichTextBridge::toModel(target);
    ASSERT_EQ(pasted.tables.size(), 1u);
    EXPECT_EQ(rtf::visibleText(pasted), "Testo Before\nA\tB\nB2\nC\tD\nAfter\n");
}

} // namespace
