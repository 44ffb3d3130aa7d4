// Tables: what the reader makes of real and malformed table markup, the caps, and the writer's
// words read back.

#include "RtfTestSupport.h"

#include <gtest/gtest.h>

namespace {

using rtftest::read;
using rtftest::visible;

/// Each table as [cell|cell / cell|cell], its depth before it when nested, cells' paragraphs joined by ¶.
std::string shape(const rtf::Document& document)
{
    // Starts with one empty entry because the last paragraph has no end mark in the text: n marks
    // give n + 1 paragraphs, and a table ending the document needs that last one.
    std::vector<std::u16string> paragraphs(1);
    for (const char16_t character : document.text) {
        if (character == rtf::kParagraphEnd)
            paragraphs.emplace_back();
        else
            paragraphs.back().push_back(character);
    }
    std::string out;
    // A nested table is listed on its own with its depth in front, and its paragraphs show up
    // again inside the outer cell that holds them: an outer cell with a nested row of In A and In
    // B gives "[In A¶In B¶Outer] 2[In A|In B]".
    for (const rtf::Table& table : document.tables) {
        if (!out.empty())
            out += ' ';
        if (table.depth > 1)
            out += std::to_string(table.depth);
        out += '[';
        for (std::size_t row = 0; row < table.rows.size(); ++row) {
            if (row > 0)
                out += " / ";
            for (std::size_t cell = 0; cell < table.rows[row].cells.size(); ++cell) {
                const rtf::TableCell& at = table.rows[row].cells[cell];
                if (cell > 0)
                    out += '|';
                // A cell is a run of paragraph indices, so firstParagraph 2 with paragraphCount 3
                // covers 2, 3 and 4.
                for (std::size_t paragraph = at.firstParagraph; paragraph < at.firstParagraph + at.paragraphCount; ++paragraph) {
                    if (paragraph > at.firstParagraph)
                        out += "¶";
                    // at() throws when a cell's range runs past the text, which fails the test
                    // instead of reading outside the vector.
                    out += rtf::unicode::toUtf8(paragraphs.at(paragraph));
                }
            }
        }
        out += ']';
    }
    return out;
}

struct ShapeCase {
    const char* behaviour;
    const char* rtf;
    // In the notation of shape(); an empty string means the markup must leave no table at all.
    const char* shape;
    const char* text; ///< visible(): every word stays, in order
};

// Malformed rows go through the same steps as good ones: whatever table the reader settles on must
// keep the document's invariants, keep the words in order, and survive being written and read
// again.
TEST(Tables, ReaderBuildsRowsAndCellsFromWellAndBadlyFormedMarkup)
{
    // In the text column a table that ends the document shows no closing mark, since its last
    // paragraph has none: three cells holding nothing, nothing and X give "→→X". A \par just
    // before \cell leaves an empty paragraph in the cell, hence "A¶" in the pandoc case.
    const ShapeCase cases[] = {
        {"definition before the cells", R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row\pard C\par})",
         "[A|B]", "A→B¶C"},
        {"two rows, one table", R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row
\trowd\cellx1000\cellx2000\pard\intbl C\cell D\cell\row\pard E})",
         "[A|B / C|D]", "A→B¶C→D¶E"},
        {"paragraphs in a cell", R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\par A2\cell B\cell\row})", "[A¶A2|B]",
         "A¶A2→B"},
        {"a paragraph between tables splits them",
         R"({\rtf1\trowd\cellx1000\pard\intbl A\cell\row\pard Between\par\trowd\cellx1000\pard\intbl B\cell\row})",
         "[A] [B]", "A¶Between¶B"},
        {"\\cell outside any \\intbl", R"({\rtf1 A\cell B\cell\row C})", "[A|B]", "A→B¶C"},
        {"missing \\row ends at the document's end", R"({\rtf1\trowd\cellx1000\cellx2000\intbl A\cell B\cell\pard C\par})",
         "[A|B]", "A→B¶C"},
        {"text after the last cell joins the row", R"({\rtf1\trowd\cellx1000\intbl A\cell B\row C})", "[A|B]", "A→B¶C"},
        {"empty cells", R"({\rtf1\trowd\cellx1000\cellx2000\cellx3000\intbl\cell\cell X\cell\row})", "[||X]", "→→X"},
        {"pandoc's group per cell", R"({\rtf1{\trowd\cellx2880\cellx5760\trkeep\intbl{{\intbl {\pard\ql A\par}\cell}
{\intbl {\pard\ql B\par}\cell}}\intbl\row}{\pard\ql After\par}})",
         "[A¶|B¶]", "A¶→B¶¶After"},
        {"nested with \\nestcell and \\nesttableprops", R"({\rtf1\trowd\cellx5000
\pard\intbl\itap2 In A\nestcell In B\nestcell{\*\nesttableprops\trowd\cellx2000\cellx4000\nestrow}{\nonesttables X\par}
\pard\intbl\itap1 Outer\cell\row\pard After\par})",
         "[In A¶In B¶Outer] 2[In A|In B]", "In A→In B¶Outer¶After"},
        {"\\nestrow with no table around it", R"({\rtf1\pard\intbl\itap2 A\nestcell\nestrow\pard B\par})", "", "A¶B"},
        {"\\row with no cells", R"({\rtf1\trowd\cellx1000\row A})", "", "A"},
        {"a border's width with no line", R"({\rtf1\trowd\clbrdrb\brdrw30\brdrcf1\cellx1000\pard\intbl A\cell\row})", "[A]", "A"},
    };
    for (const ShapeCase& test : cases) {
        const rtf::Document document = read(test.rtf);
        rtftest::expectWellFormed(document);
        // Shape and text are compared separately because a wrong cell boundary can leave the words
        // intact, and lost words can leave the number of cells intact.
        EXPECT_EQ(shape(document), test.shape) << test.behaviour;
        EXPECT_EQ(visible(document), test.text) << test.behaviour;
        rtftest::expectRoundTrip(document, test.behaviour);
    }
}

TEST(Tables, RowAndCellProperties)
{
    // Word writes the definition again after the cells; the one in force at \row counts. The
    // paragraph's own alignment stays the paragraph's.
    const rtf::Document document = read(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}
\trowd\cellx100\pard\intbl\qc A\cell\qr B\cell
\trowd\trqc\trleft-108\trgaph108\trrh-400\trhdr\trpaddl50\trpaddfl3
\clvmgf\clvertalc\clbrdrt\brdrs\brdrw10\brdrcf1\clbrdrb\brdrdb\brdrw30\clcbpat2\clpadt120\clpadl40\cellx1500
\clmgf\clvertalb\clbrdrl\brdrdot\clbrdrr\brdrdash\brdrw5\clshdng5000\clcfpat1\cellx3000\row
\trowd\cellx1500\cellx3000\pard\intbl\clvmrg C\cell D\cell\row})");
    // The checks below index into this table, so a wrong count has to stop the test here.
    ASSERT_EQ(document.tables.size(), 1u);
    const rtf::TableRow& row = document.tables[0].rows.at(0);
    // Comes from \trqc in the second definition. The \qc before A is a paragraph word and is
    // checked further down on the paragraph itself.
    EXPECT_EQ(row.alignment, rtf::RowAlignment::Center);
    EXPECT_EQ(row.left, -108);
    EXPECT_EQ(row.gap, 108);
    // The sign must survive, because RTF uses a negative \trrh for an exact height and a positive
    // one for a minimum.
    EXPECT_EQ(row.height, -400);
    EXPECT_TRUE(row.header);
    EXPECT_EQ(row.padding[std::size_t(rtf::Side::Left)], 50);
    ASSERT_EQ(row.cells.size(), 2u);
    const rtf::TableCell& first = row.cells[0];
    const rtf::TableCell& second = row.cells[1];
    // The first definition had a single cell ending at 100. Finding 1500 and 3000 here shows that
    // the later \trowd replaced it rather than adding to it.
    EXPECT_EQ(first.right, 1500);
    EXPECT_EQ(second.right, 3000);
    EXPECT_EQ(first.vertical, rtf::Merge::First);
    EXPECT_EQ(second.horizontal, rtf::Merge::First);
    EXPECT_EQ(first.alignment, rtf::CellAlignment::Center);
    EXPECT_EQ(second.alignment, rtf::CellAlignment::Bottom);
    // \brdrcf1 picks entry 1 of the colour table, which is red because entry 0 is the empty one
    // before the first semicolon. The bottom line names no colour and so keeps the default.
    EXPECT_EQ(first.borders[std::size_t(rtf::Side::Top)], (rtf::BorderLine{rtf::BorderStyle::Single, 10, {255, 0, 0, false}}));
    EXPECT_EQ(first.borders[std::size_t(rtf::Side::Bottom)], (rtf::BorderLine{rtf::BorderStyle::Double, 30, {}}));
    // The first cell has no \clbrdrl, and a border word must reach only the cell whose \cellx
    // follows it, so the second cell's dotted left line may not leak in here.
    EXPECT_EQ(first.borders[std::size_t(rtf::Side::Left)].style, rtf::BorderStyle::None);
    EXPECT_EQ(second.borders[std::size_t(rtf::Side::Left)].style, rtf::BorderStyle::Dotted);
    EXPECT_EQ(second.borders[std::size_t(rtf::Side::Right)], (rtf::BorderLine{rtf::BorderStyle::Dashed, 5, {}}));
    EXPECT_EQ(first.background, (rtf::TableColor{0, 0, 255, false}));
    // Half red over the default white.
    EXPECT_EQ(second.background, (rtf::TableColor{255, 128, 128, false}));
    // Word's padding words: \clpadt is the left one, \clpadl the top one.
    EXPECT_EQ(first.padding[std::size_t(rtf::Side::Left)], 120);
    EXPECT_EQ(first.padding[std::size_t(rtf::Side::Top)], 40);
    // Paragraph alignment is independent of the row's: A is centred by \qc, and B turns right by
    // \qr although no \pard stands between them.
    EXPECT_EQ(rtftest::paragraphOf(document, u"A").alignment, rtf::Alignment::Center);
    EXPECT_EQ(rtftest::paragraphOf(document, u"B").alignment, rtf::Alignment::Right);
    // The second row's definition holds no merge; the \clvmrg after \pard belongs to no cell.
    EXPECT_EQ(document.tables[0].rows.at(1).cells.at(0).vertical, rtf::Merge::None);
    rtftest::expectRoundTrip(document, "properties");
}

TEST(Tables, CapsKeepTheText)
{
    // More than Word's 63 cells: the text of the rest stays in the last cell.
    std::string cells = "{\\rtf1\\trowd\\pard\\intbl ";
    // No \cellx is given, so the row's cells come from the \cell words alone. Numbered texts keep
    // the 70 paragraphs distinct.
    for (int cell = 0; cell < 70; ++cell)
        cells += 'c' + std::to_string(cell) + "\\cell ";
    cells += "\\row}";
    const rtf::Document wide = read(cells);
    ASSERT_EQ(wide.tables.size(), 1u);
    const rtf::TableRow& row = wide.tables[0].rows.at(0);
    ASSERT_EQ(row.cells.size(), rtf::kMaxRowCells);
    // The first 62 cells hold one paragraph each, and the 63rd takes c62 to c69: 70 - 62 = 8.
    EXPECT_EQ(row.cells.back().paragraphCount, 8u);
    EXPECT_EQ(wide.paragraphCount(), 70u);
    rtftest::expectRoundTrip(wide, "63 cells");

    // More rows than a table may have: the rest make a new table.
    const std::string rows = "{\\rtf1\\trowd\\cellx500" + rtftest::repeated("\\intbl x\\cell\\row\n", rtf::kMaxTableRows + 5) + "}";
    // Read once only: this input is large enough for its length to matter to the reader's budgets,
    // so a padded second reading need not match.
    const rtf::Document tall = rtftest::readAsIs(rows);
    ASSERT_EQ(tall.tables.size(), 2u);
    EXPECT_EQ(tall.tables[0].rows.size(), rtf::kMaxTableRows);
    // The single \trowd at the start stays in force for each following \row, so the five rows past
    // the cap are complete rows in a second table.
    EXPECT_EQ(tall.tables[1].rows.size(), 5u);
    rtftest::expectWellFormed(tall);

    // Nesting deeper than the cap is read at the deepest level.
    std::string deep = "{\\rtf1\\trowd\\cellx5000";
    // Opens levels 2 to 40 one after another, each with a paragraph of its own, so that the text
    // shows whether words are lost once the depth passes the cap.
    for (std::size_t level = 2; level <= 40; ++level)
        deep += "\\pard\\intbl\\itap" + std::to_string(level) + " L" + std::to_string(level) + "\\par";
    deep += "\\pard\\intbl\\itap40 In\\nestcell{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}";
    // Closes the levels from the inside out, one cell and one row each, as nested rows must end
    // before the row around them does.
    for (std::size_t level = 39; level >= 2; --level)
        deep += "\\pard\\intbl\\itap" + std::to_string(level) + " E\\nestcell{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}";
    deep += "\\pard\\intbl\\itap1 Out\\cell\\row}";
    const rtf::Document nested = read(deep);
    rtftest::expectWellFormed(nested);
    std::size_t deepest = 0;
    for (const rtf::Table& table : nested.tables)
        deepest = std::max(deepest, table.depth);
    // Equality checks both directions: nesting must reach the cap and must not go beyond it.
    EXPECT_EQ(deepest, rtf::kMaxTableDepth);
    EXPECT_NE(visible(nested).find("L2¶L3"), std::string::npos);
    // In is the only cell of its row, so its end shows as ¶ and not as →, and the E of the next
    // level out follows it directly.
    EXPECT_NE(visible(nested).find("In¶E"), std::string::npos);
    rtftest::expectRoundTrip(nested, "deep nesting");
}

TEST(Tables, VisibleTextSeparatesCellsByTabsAndRowsByLines)
{
    // The second row has no \trowd and relies on the first row's definition still being in force.
    const rtf::Document document = read(R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\cell B\par B2\cell\row
\pard\intbl C\cell D\cell\row\pard E})");
    // A paragraph end inside a cell gives a line end just as a row's end does, so B and B2 stand
    // on separate lines. The last paragraph gets a line end too, although it has no mark in the
    // text.
    EXPECT_EQ(rtf::visibleText(document), "A\tB\nB2\nC\tD\nE\n");
}

TEST(Tables, ModelsThatBreakTheRulesAreWrittenAsParagraphs)
{
    // A program building a model by hand may get a table wrong: its text must still be written.
    rtf::Document document = read("{\\rtf1 A\\par B\\par C}");
    rtf::Table table;
    rtf::TableRow row;
    rtf::TableCell cell;
    // The document has paragraphs 0 to 2, while this cell claims 1 to 5, so its range runs three
    // paragraphs past the end.
    cell.firstParagraph = 1;
    cell.paragraphCount = 5;
    row.cells.push_back(cell);
    table.rows.push_back(row);
    document.tables.push_back(table);
    // expectRoundTrip would not fit here: the model has a table that the written form leaves out,
    // so the two documents differ on purpose.
    const std::optional<rtf::Document> again = rtf::readRtf(rtf::writeRtf(document));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(visible(*again), "A¶B¶C");
    EXPECT_TRUE(again->tables.empty());
}

} // namespace
