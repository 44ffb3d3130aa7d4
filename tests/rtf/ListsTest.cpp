// Lists: what the reader makes of the list tables, of \ls/\ilvl and of the older \pn words,
// the labels the model numbers, and what the writer makes of them.

#include "RtfTestSupport.h"
#include "TimeLimit.h"

#include <chrono>

#include <string>

namespace {

using rtftest::read;

// Opens the document group and leaves it open, so each case has to end with its own closing brace.
// Being a plain pointer, it can be added to a std::string such as listTables returns, but must be
// wrapped in std::string when a literal follows. \f1 and \f2 are declared as symbol faces by
// \fcharset2; \f3 is known only by its name.
constexpr const char* kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}"
                              "{\\f2\\fnil\\fcharset2 Wingdings;}{\\f3\\fnil OpenSymbol;}}";

// One list, \listid1 as \ls1, with the given levels.
std::string listTables(const std::string& levels, const std::string& overrideLevels = "")
{
    // The two tables are tied by \listid1, and paragraphs refer to the override's \ls1, not to the
    // list's id. The count in \listoverridecount0 stays 0 even when overrideLevels is given, and
    // the cases with a start override still expect it to apply.
    return "{\\*\\listtable{\\list\\listtemplateid7" + levels + "{\\listname ;}\\listid1}}"
           "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0" + overrideLevels + "\\ls1}}";
}

// Builds one \listlevel. The text starts with a byte that gives its length, and a byte such as
// \'00 or \'01 in it stands for the current number of that level. The numbers argument lists the
// positions of those placeholders, counted from 1. So "\'02\'00." with "\'01" is two characters
// long, the first being the number of level 0, which shows as "1.". Words in more, such as \f1,
// belong to this level alone.
std::string level(int format, const std::string& text, const std::string& numbers, const std::string& more = "")
{
    return "{\\listlevel\\levelnfc" + std::to_string(format) + "\\levelstartat1{\\leveltext" + text + ";}{\\levelnumbers"
        + numbers + ";}" + more + "\\fi-360\\li720}";
}

// The label comes before the \pard, \ls1 and \ilvl words, so the reader meets it before it knows
// whether the paragraph is in a list. The label given here need not match the level: several cases
// pass a mere x and still expect the label that the tables define.
std::string item(const std::string& label, const std::string& text, int levelIndex = 0)
{
    return "{\\listtext " + label + "\\tab}\\pard\\fi-360\\li720\\ls1\\ilvl" + std::to_string(levelIndex) + " " + text + "\\par\n";
}

const std::string kDecimal = level(0, "\\'02\\'00.", "\\'01");
const std::string kLetterBelow = level(4, "\\'02\\'01)", "\\'01");

// Both expectations describe one document. In text, ¶ marks a paragraph's end and → a tab;
// labelled has real line ends and tabs, with each label followed by a tab.
struct ListCase {
    const char* behaviour;
    std::string rtf;
    const char* text;       ///< the document's own text
    const char* labelled;   ///< what rtfconv text shows: labels in reading order
};

TEST(Lists, ReaderShowsTheListsLabelsAndKeepsThemOutOfTheText)
{
    const ListCase cases[] = {
        {"a Symbol-font bullet becomes the Unicode bullet and the \\listtext label is not text",
         kHead + listTables(level(23, "\\'01\\'b7", "", "\\f1")) + item("\\f1\\'b7", "One") + item("\\f1\\'b7", "Two") + "}",
         "One¶Two", "•\tOne\n•\tTwo\n"},
        {"a \\u bullet with its fallback, in Symbol",
         kHead + listTables(level(23, "\\'01\\u-3913 ?", "", "\\f1")) + item("x", "One") + "}", "One", "•\tOne\n"},
        {"OpenOffice's en dash in OpenSymbol is its bullet",
         kHead + listTables(level(23, "\\'01\\u8211 ?", "", "\\f3")) + item("x", "One") + "}", "One", "•\tOne\n"},
        {"a Wingdings square", kHead + listTables(level(23, "\\'01\\'a7", "", "\\f2")) + item("x", "One") + "}", "One",
         "▪\tOne\n"},
        {"numbers count on, prefix and suffix around them",
         kHead + listTables(level(0, "\\'03(\\'00)", "\\'02")) + item("(1)", "One") + item("(2)", "Two") + "}",
         "One¶Two", "(1)\tOne\n(2)\tTwo\n"},
        {"a lower level restarts after a higher one; upper and lower styles",
         kHead + listTables(level(1, "\\'02\\'00.", "\\'01") + level(4, "\\'02\\'01)", "\\'01"))
             + item("I.", "A") + item("a)", "B", 1) + item("b)", "C", 1) + item("II.", "D") + item("a)", "E", 1) + "}",
         "A¶B¶C¶D¶E", "I.\tA\na)\tB\nb)\tC\nII.\tD\na)\tE\n"},
        {"a label with the numbers of the levels above",
         kHead + listTables(kDecimal + level(2, "\\'04\\'00.\\'01.", "\\'01\\'03")) + item("1.", "A") + item("1.i.", "B", 1)
             + item("1.ii.", "C", 1) + "}",
         "A¶B¶C", "1.\tA\n1.i.\tB\n1.ii.\tC\n"},
        {"an override's start value",
         kHead + listTables(kDecimal, "{\\lfolevel\\listoverridestartat\\levelstartat5}") + item("5.", "A") + item("6.", "B") + "}",
         "A¶B", "5.\tA\n6.\tB\n"},
        {"a \\pard inside the label is the label's own: the paragraph stays in the list its state gives",
         kHead + listTables(kDecimal) + item("1.", "One") + "{\\listtext\\pard\\plain 2.\\tab}Two\\par}", "One¶Two",
         "1.\tOne\n2.\tTwo\n"},
        {"a label that names no face is not read in the default face, a symbol face here",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset2 Wingdings;}{\\f1\\fswiss Arial;}}" + listTables(kDecimal)
             + item("1.", "\\f1 One") + "}",
         "One", "1.\tOne\n"},
        {"a page break ends the paragraph the label's look ahead covers: the next one's \\pard is not this one's",
         kHead + listTables(kDecimal) + "\\pard\\ls1\\ilvl0{\\listtext 1.\\tab}One\\page\n\\pard Two\\par}", "One¶Two",
         "1.\tOne\nTwo\n"},
        {"a \\pard in a footnote after the label is the note's, not the paragraph's (pandoc writes one)",
         kHead + listTables(kDecimal) + "{\\pard\\ls1\\ilvl0 {\\listtext\\tab 1.\\tab}One{\\super\\chftn}"
             "{\\*\\footnote\\chftn\\pard {\\pard Note\\par}}\\par}}",
         "One1", "1.\tOne1\n"},
        {"a \\ls no table names keeps its \\listtext as text",
         std::string(kHead) + "{\\listtext 10.\\tab}\\pard\\ls4 Kept\\par}", "10.→Kept", "10.\tKept\n"},
        {"Word 6: \\pn numbers, \\pntext dropped, the state carries the list to the next paragraph",
         std::string(kHead) + "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 One\\par"
             "{\\pntext 2.\\tab}Two\\par}",
         "One¶Two", "1.\tOne\n2.\tTwo\n"},
        {"Word 6 without \\pntext: the labels come from \\pn alone",
         std::string(kHead) + "\\pard{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart3{\\pntxtb (}{\\pntxta )}}One\\par Two\\par}",
         "One¶Two", "(C)\tOne\n(D)\tTwo\n"},
        {"\\pnlvlblt with a Symbol \\pntxtb; \\pard ends the list, so a later \\pntext stays text",
         std::string(kHead) + "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}One\\par"
             "{\\pntext x\\tab}\\pard After\\par}",
         "One¶x→After", "•\tOne\nx\tAfter\n"},
        {"a lower roman \\pn",
         std::string(kHead) + "\\pard{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart4{\\pntxta .}}One\\par}", "One", "iv.\tOne\n"},
        {"\\pn beside a \\ls of the tables is the older readers' copy",
         kHead + listTables(kDecimal) + "{\\listtext 1.\\tab}\\pard{\\*\\pn\\pnlvlbody\\ls1\\pnucrm{\\pntxta .}}\\ls1 One\\par}",
         "One", "1.\tOne\n"},
    };
    for (const ListCase& test : cases) {
        SCOPED_TRACE(test.behaviour);
        const rtf::Document document = read(test.rtf);
        rtftest::expectWellFormed(document);
        // The list's labels must be absent from the text itself and present in the labelled view,
        // so a label that is kept twice or lost altogether fails one of these two checks.
        EXPECT_EQ(rtftest::visible(document), test.text);
        EXPECT_EQ(rtf::visibleText(document), test.labelled);
        rtftest::expectRoundTrip(document, test.behaviour);
        // Saved labels never depend on a symbol face.
        const std::string written = rtf::writeRtf(document);
        // B7 is a bullet only in a symbol face; elsewhere the same byte is another character. The
        // writer has to put out the Unicode bullet instead.
        EXPECT_EQ(written.find("\\'b7"), std::string::npos) << written;
    }
}

// \uc holds to the end of its group, in the list table as in the body: neither a \uc2 inside one
// level's \leveltext nor the document's \uc0 makes the next level's "◦." lose its "." to a fallback.
TEST(Lists, UnicodeSkipHoldsToTheEndOfItsGroup)
{
    struct Case {
        const char* behaviour;
        std::string rtf;
    };
    const std::string second = level(23, "\\'02\\u9702 ?.", "");
    const Case cases[] = {
        {"a \\uc2 in the level before",
         kHead + listTables(level(23, "\\uc2\\'01\\u8226 ab", "") + second) + item("x", "One") + item("x", "Two", 1) + "}"},
        {"the document's \\uc0",
         "{\\rtf1\\ansi\\uc0\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
             + listTables(level(23, "\\'01\\u8226 ", "") + level(23, "\\'02\\u9702 .", ""))
             + item("x", "One") + item("x", "Two", 1) + "}"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.behaviour);
        const rtf::Document document = read(test.rtf);
        ASSERT_EQ(document.lists.size(), 1u);
        EXPECT_EQ(document.lists[0].levels[0].text, u"\u2022");
        EXPECT_EQ(document.lists[0].levels[1].text, u"\u25E6.");
        EXPECT_EQ(rtf::visibleText(document), "•\tOne\n◦.\tTwo\n");
    }
}

TEST(Lists, SavedListsKeepLevelsStartsAndIndents)
{
    // The level itself starts at 1 and the override at 4. The model is expected to hold the
    // result, 4, in the level's own start, and the fourth upper letter gives the label D.
    rtf::Document document = read(kHead + listTables(level(3, "\\'02\\'00.", "\\'01") + level(23, "\\'01\\'b7", "", "\\f1"),
                                                     "{\\lfolevel\\listoverridestartat\\levelstartat4}")
                                  + item("D.", "A") + item("x", "B", 1) + "}");
    ASSERT_EQ(document.lists.size(), 1u);
    const rtf::List& list = document.lists[0];
    EXPECT_EQ(list.levels[0].style, rtf::NumberStyle::UpperLetter);
    EXPECT_EQ(list.levels[0].start, 4);
    EXPECT_EQ(list.levels[1].style, rtf::NumberStyle::Bullet);
    EXPECT_EQ(list.levels[1].text, u"\u2022");
    EXPECT_EQ(list.levels[0].textIndent, 720);
    EXPECT_EQ(list.levels[0].labelIndent, -360);
    const std::string written = rtf::writeRtf(document);
    for (const char* expected : {"\\listtable", "\\listoverridetable", "\\ls1\\ilvl1", "{\\listtext D.\\tab}",
                                 "{\\listtext \\u8226?\\tab}", "\\levelnfc3", "\\levelstartat4"})
        EXPECT_NE(written.find(expected), std::string::npos) << expected << "\n" << written;
    const std::optional<rtf::Document> again = rtf::readRtf(written);
    ASSERT_TRUE(again);
    // Comparing the whole lists also covers the fields that were not checked one by one above.
    EXPECT_EQ(again->lists, document.lists);
    EXPECT_EQ(rtf::visibleText(*again), "D.\tA\n•\tB\n");
}

TEST(Lists, NumbersInEveryStyle)
{
    struct Case {
        int number;
        rtf::NumberStyle style;
        const char16_t* text;
    };
    // Letters repeat after z instead of counting on as spreadsheet columns do: 28 is 26 + 2, so B
    // is written twice. Numbers that a style can't show, 0 in letters and 4000 in roman, come out
    // as decimal digits, and a bullet has no number text at all.
    const Case cases[] = {
        {3, rtf::NumberStyle::Decimal, u"3"},       {3, rtf::NumberStyle::LowerLetter, u"c"},
        {28, rtf::NumberStyle::UpperLetter, u"BB"}, {1994, rtf::NumberStyle::UpperRoman, u"MCMXCIV"},
        {4, rtf::NumberStyle::LowerRoman, u"iv"},   {4000, rtf::NumberStyle::LowerRoman, u"4000"},
        {0, rtf::NumberStyle::LowerLetter, u"0"},   {5, rtf::NumberStyle::Bullet, u""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(rtf::formatNumber(test.number, test.style), test.text) << test.number;
}

TEST(Lists, CapsHoldForAnyInput)
{
    // More overrides than the cap, a level past the ninth, an \ilvl past the last, a long label.
    std::string levels;
    for (int index = 0; index < 12; ++index)
        levels += level(0, "\\'02\\'00.", "\\'01");
    std::string overrides;
    // The overrides all name the one list in the table, yet each makes a list of its own in the
    // model, which is why the total can reach kMaxLists. The \ls numbers start at 1, since 0 means
    // no list.
    for (std::size_t index = 0; index < rtf::kMaxLists + 10; ++index)
        overrides += "{\\listoverride\\listid1\\ls" + std::to_string(index + 1) + "}";
    // The length byte announces 255 characters and 300 follow. This level is added after twelve
    // others, so it also lies past the ninth.
    const std::string longLabel = "\\'ff" + std::string(300, 'x');
    const std::string rtf = std::string(kHead) + "{\\*\\listtable{\\list" + levels + level(0, longLabel, "") + "\\listid1}}"
        + "{\\*\\listoverridetable" + overrides + "}\\pard\\ls1\\ilvl99 Deep\\par\\pard\\ls4100 Past\\par}";
    const rtf::Document document = read(rtf);
    rtftest::expectWellFormed(document);
    EXPECT_EQ(document.lists.size(), rtf::kMaxLists);
    // Levels count from 0, so 8 is the ninth and last one. The depth is clamped, whereas an
    // unknown \ls leaves the paragraph without a list.
    EXPECT_EQ(rtftest::paragraphOf(document, u"Deep").listLevel, 8);
    EXPECT_EQ(rtftest::paragraphOf(document, u"Past").list, 0u);
}

// A list label looks ahead for the words that put its paragraph in a list; no input makes the
// reader look at the same bytes again and again.
TEST(Lists, LabelsCostNoMoreThanTheirBytes)
{
    // The expected length proves that the labels were kept, so speed can't come from dropping
    // them. The flat case is about 5.2 MB; scanning from each of 400,000 labels to the end of the
    // paragraph would pass over some 2.6 MB on average, about a million million bytes in all. In
    // the nested case only the innermost y of each stack is text.
    const auto fast = [](const char* what, const std::string& input, std::size_t words) {
        testsupport::runWithTimeLimit(what, std::chrono::seconds(10), [&] {
            const rtf::Document document = read(input);
            EXPECT_EQ(document.text.size(), words) << what;
        });
    };
    // 400,000 labels in one paragraph with no list: all kept as text.
    fast("many labels in one paragraph", "{\\rtf1 " + rtftest::repeated("{\\listtext x}", 400'000) + "}", 400'000);
    // Labels nested in labels, 1,000 deep, many times over.
    fast("nested labels", "{\\rtf1 " + rtftest::repeated(rtftest::repeated("{\\listtext ", 1000) + "y" + rtftest::repeated("}", 1000), 300) + "}", 300);
}

} // namespace

TEST(Lists, PlainTextWritesBulletsByLevel)
{
    // A text export cannot carry a symbol face's bullet or a Courier New "o": it writes • ◦ ▪ by
    // level, as word processors' text exports do; numbers stay as they are.
    const rtf::Document document = read(kHead
        + listTables(level(23, "\\'01o", "") + level(23, "\\'01-", "") + level(0, "\\'02\\'02.", "\\'01")
            + level(23, "\\'01\\'a7", "", "\\f2"))
        + item("x", "A") + item("x", "B", 1) + item("x", "C", 2) + item("x", "D", 3) + "}");
    // Levels are used in the order 0 to 3. The first two bullets are the plain characters o and -,
    // and the fourth is the Wingdings square. The third level numbers itself through \'02, the
    // placeholder for level index 2.
    EXPECT_EQ(rtf::visibleText(document), "o\tA\n-\tB\n1.\tC\n▪\tD\n");
    // The bullets repeat every three levels, so level 3 gets • again, like level 0. Level 2 would
    // get ▪ but is numbered, and so keeps its 1.
    EXPECT_EQ(rtf::visibleText(document, rtf::BulletText::ByLevel), "•\tA\n◦\tB\n1.\tC\n•\tD\n");
}
