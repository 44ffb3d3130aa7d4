// Files written by real producers (LibreOffice Writer, AbiWord, pandoc), made by
// scripts/make-interop-fixtures.sh. Each fixture has the text a reader must show beside it.

#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using rtftest::formatOf;
using rtftest::paragraphOf;
using rtftest::visible;

// Built during static initialisation from the ZNS_TEST_DATA macro. It is read from test bodies and
// the helpers they call, which run after main has started, so its value is set by then.
const std::filesystem::path kInteropDirectory = std::filesystem::path(ZNS_TEST_DATA) / "interop";

// Binary mode keeps line ends and picture bytes as they are on disk, since the same helper loads
// the RTF, the expected text and the PNG. A file that can't be opened records a failure with its
// path, but the function still returns, with an empty string, so the caller's own comparison
// usually fails as well.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    EXPECT_TRUE(stream.good()) << path;
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

/// Every producer's fixture name, without extension, in a stable order.
std::vector<std::string> fixtureNames()
{
    std::vector<std::string> names;
    // Subdirectories are not entered, so `sources` adds no names. A missing directory throws here
    // instead of giving an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(kInteropDirectory)) {
        // The expected .txt files lie in the same directory and must not be taken for fixtures. A
        // file abiword-link.rtf gives the name "abiword-link", from which the callers build either
        // path again.
        if (entry.path().extension() == ".rtf")
            names.push_back(entry.path().stem().string());
    }
    // directory_iterator promises no order; sorting makes runs and their failure messages
    // comparable between machines.
    std::sort(names.begin(), names.end());
    return names;
}

// Takes the name without its extension and parses the file anew on each call, returning the
// document by value. Callers that hold a reference to a format keep the document in a named local,
// so that the reference can't outlive it.
rtf::Document readFixture(std::string_view name)
{
    return rtf::readDocument(readFile(kInteropDirectory / (std::string(name) + ".rtf")));
}

// The tests that loop over fixtureNames() would pass without checking anything if the directory
// were empty, or would silently skip a producer whose files were gone. This one fails in both
// cases.
TEST(Interop, EveryProducerHasFixtures)
{
    const std::vector<std::string> names = fixtureNames();
    for (const std::string_view producer : {"libreoffice-", "abiword-", "pandoc-"}) {
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) { return name.starts_with(producer); }))
            << "no fixture from " << producer << " in " << kInteropDirectory;
    }
}

TEST(Interop, EveryFixtureShowsItsExpectedText)
{
    for (const std::string& name : fixtureNames()) {
        SCOPED_TRACE(name);
        const std::string bytes = readFile(kInteropDirectory / (name + ".rtf"));
        // A failed ASSERT leaves the whole test, so the fixtures that sort after this one are not
        // checked in that run.
        ASSERT_TRUE(rtf::looksLikeRtf(bytes));
        const rtf::Document document = rtf::readDocument(bytes);
        rtftest::expectWellFormed(document);
        // The comparison is exact: the .txt is read in binary, so its line ends and any newline at
        // its end count too. The text is that of rtf::visibleText, not the marked form that
        // visible() gives the structure test.
        EXPECT_EQ(rtf::visibleText(document), readFile(kInteropDirectory / (name + ".txt")));
    }
}

TEST(Interop, EveryFixtureSurvivesOurWriter)
{
    for (const std::string& name : fixtureNames())
        rtftest::expectRoundTrip(readFixture(name), name);
}

// What the .txt files cannot show: paragraph ends (¶) against line breaks (↵), tabs (→) and where a picture (▣) sits.
TEST(Interop, StructureOfTablesListsAndPictures)
{
    // `structure` is a fragment, not the whole text. It must occur unbroken, so a stray paragraph
    // end inside it fails: "Nome¶→Città" does not satisfy "Nome→Città". In the pandoc rows,
    // "Età¶¶Anna" is the cell's own paragraph end followed by the end of the row.
    struct Case {
        const char* fixture;
        const char* structure;
    };
    const Case cases[] = {
        {"libreoffice-table", "tabella.¶Nome→Città→Età¶Anna→Roma→30¶Dopo"},
        // AbiWord writes a \par after the last \row: an empty paragraph, as Word shows it.
        {"abiword-table", "tabella.¶Nome→Città→Età¶Anna→Roma→30¶¶Dopo"},
        // pandoc ends each cell's paragraph with \par before \cell, so every cell holds an empty paragraph too.
        {"pandoc-table", "tabella.¶Nome¶→Città¶→Età¶¶Anna¶→Roma¶→30¶¶¶Dopo"},
        {"libreoffice-picture", "Immagine: ▣ fine."},
        {"abiword-picture", "Immagine: ▣ fine."},
        {"pandoc-picture", "Immagine: ▣ fine."},
        {"libreoffice-formatting", "Nome→Centro→Destra"},
        {"abiword-formatting", "Nome→Centro→Destra"},
        // The list labels are the lists' own, not part of the text (their .txt shows them, numbered).
        {"libreoffice-list", "Elenco puntato:¶mele¶pere¶Elenco numerato:¶primo¶secondo"},
        // AbiWord 3.0.5 writes a blank \listtext for a numbered list: its list table numbers it.
        {"abiword-list", "Elenco puntato:¶mele¶pere¶Elenco numerato:¶primo¶secondo¶"},
        // This pandoc writes its labels as text, with no list words.
        {"pandoc-list", "Elenco puntato:¶•→mele¶•→pere¶Elenco numerato:¶1.→primo¶2.→secondo"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fixture);
        // The message reads the fixture a second time, but its operands are evaluated just when
        // the check fails.
        EXPECT_NE(visible(readFixture(test.fixture)).find(test.structure), std::string::npos)
            << "want " << test.structure << "\nin   " << visible(readFixture(test.fixture));
    }
}

// Lets one table check fields of different types. A failure message prints the enumerator's
// number, from 0 for Bold to 9 for Link, so a new entry put in the middle shifts the numbers
// shown.
enum class Property { Bold, Italic, Underline, StrikeOut, Superscript, Subscript, Color, Face, Points, Link };

// Turns the chosen field into text, so that expected values of all kinds fit one string column.
std::string valueOf(const rtf::CharFormat& format, Property property)
{
    const auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
    switch (property) {
    case Property::Bold: return yesNo(format.bold);
    case Property::Italic: return yesNo(format.italic);
    case Property::Underline: return yesNo(format.underline);
    case Property::StrikeOut: return yesNo(format.strikeOut);
    // Both positions come from the single field `vertical`, so a format can't answer "yes" to
    // Superscript and Subscript at once.
    case Property::Superscript: return yesNo(format.vertical == rtf::VerticalAlignment::Superscript);
    case Property::Subscript: return yesNo(format.vertical == rtf::VerticalAlignment::Subscript);
    case Property::Color:
        // The automatic flag is tested first: an automatic colour never shows its red, green and
        // blue numbers, and so differs from a black stated as "0,0,0".
        return format.color.automatic ? std::string("automatic")
                                      : std::to_string(format.color.red) + "," + std::to_string(format.color.green)
                + "," + std::to_string(format.color.blue);
    case Property::Face: return format.fontName;
    // Sizes are held in half points: 16 gives "8", 24 gives "12" and 21 gives "10.5".
    case Property::Points: return std::to_string(format.halfPoints / 2) + (format.halfPoints % 2 ? ".5" : "");
    case Property::Link: return format.link;
    }
    // Reached just for a value outside the enumerators. With no default case, compilers can warn
    // when a new Property is not handled above.
    return {};
}

TEST(Interop, CharacterFormatsAtGivenText)
{
    struct Case {
        const char* fixture;
        std::u16string_view text; ///< the format of its first character is checked
        Property property;
        const char* value;
    };
    const char* const kLink = "https://example.org/zns?a=1&b=2";
    std::vector<Case> cases;
    for (const char* fixture : {"libreoffice-formatting", "abiword-formatting"}) {
        // The digit 2 occurs both raised and lowered, so the text after it tells the two apart: "2
        // e H" begins at the superscript, "2O" at the subscript. "O" with the paragraph separator
        // U+2029 checks that the lowering stops after the digit.
        const Case shared[] = {
            {fixture, u"Stili", Property::Bold, "no"},
            {fixture, u"grassetto", Property::Bold, "yes"},
            {fixture, u"corsivo", Property::Italic, "yes"},
            {fixture, u"corsivo", Property::Bold, "no"},
            {fixture, u"sottolineato", Property::Underline, "yes"},
            {fixture, u"barrato", Property::StrikeOut, "yes"},
            {fixture, u"Colori", Property::Color, "automatic"},
            {fixture, u"rosso", Property::Color, "255,0,0"},
            {fixture, u"verde", Property::Color, "0,128,0"},
            {fixture, u"blu", Property::Color, "0,0,255"},
            {fixture, u"Caratteri", Property::Face, "Liberation Sans"},
            {fixture, u"graziato", Property::Face, "Liberation Serif"},
            {fixture, u"monospaziato", Property::Face, "Liberation Mono"},
            {fixture, u"Piccolo", Property::Points, "8"},
            {fixture, u"Normale", Property::Points, "12"},
            {fixture, u"Grande", Property::Points, "24"},
            {fixture, u"2 e H", Property::Superscript, "yes"},
            {fixture, u"2O", Property::Subscript, "yes"},
            {fixture, u"O\u2029", Property::Subscript, "no"},
        };
        // `shared` ends with each pass, so its rows are copied. Their pointers and views refer to
        // string literals and stay valid.
        cases.insert(cases.end(), std::begin(shared), std::end(shared));
    }
    // The link rows also test text outside the link, where the expected address is empty: a link
    // that starts early or runs on past its words fails.
    const Case others[] = {
        {"pandoc-formatting", u"Titolo", Property::Bold, "yes"},
        {"pandoc-formatting", u"Titolo", Property::Points, "18"},
        {"pandoc-formatting", u"Stili", Property::Bold, "no"},
        {"pandoc-formatting", u"grassetto", Property::Bold, "yes"},
        {"pandoc-formatting", u"corsivo", Property::Italic, "yes"},
        {"pandoc-formatting", u"sottolineato", Property::Underline, "yes"},
        {"pandoc-formatting", u"barrato", Property::StrikeOut, "yes"},
        {"pandoc-formatting", u"codice", Property::Face, "Courier"},
        {"pandoc-formatting", u"Stili", Property::Face, "Helvetica"},
        {"pandoc-formatting", u"2 e H", Property::Superscript, "yes"},
        {"pandoc-formatting", u"2O", Property::Subscript, "yes"},
        {"libreoffice-link", u"sito di esempio", Property::Link, kLink},
        {"libreoffice-link", u"esempio", Property::Link, kLink},
        {"libreoffice-link", u"Visita", Property::Link, ""},
        {"libreoffice-link", u" per i dettagli", Property::Link, ""},
        {"abiword-link", u"sito di esempio", Property::Link, kLink},
        {"abiword-link", u" per i dettagli", Property::Link, ""},
        {"pandoc-link", u"sito di esempio", Property::Link, kLink},
        {"pandoc-link", u" per i dettagli", Property::Link, ""},
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));

    for (const Case& test : cases) {
        const rtf::Document document = readFixture(test.fixture);
        // valueOf returns a std::string, so this compares contents, not pointers. The UTF-16 text
        // is converted to UTF-8 for the message.
        EXPECT_EQ(valueOf(formatOf(document, test.text), test.property), test.value)
            << test.fixture << " at \"" << rtf::unicode::toUtf8(test.text) << "\", property "
            << static_cast<int>(test.property);
    }
}

TEST(Interop, ParagraphFormatsAtGivenText)
{
    struct Case {
        const char* fixture;
        std::u16string_view text;
        rtf::Alignment alignment;
        int leftIndent;
    };
    // "Citt" and "Et" are the beginnings of the table cells Città and Età, cut before the accented
    // letter.
    const Case cases[] = {
        {"libreoffice-formatting", u"Paragrafo a sinistra", rtf::Alignment::Left, 0},
        {"libreoffice-formatting", u"Paragrafo centrato", rtf::Alignment::Center, 0},
        {"libreoffice-formatting", u"Paragrafo a destra", rtf::Alignment::Right, 0},
        {"libreoffice-formatting", u"Paragrafo giustificato", rtf::Alignment::Justify, 0},
        {"abiword-formatting", u"Paragrafo a sinistra", rtf::Alignment::Left, 0},
        {"abiword-formatting", u"Paragrafo centrato", rtf::Alignment::Center, 0},
        {"abiword-formatting", u"Paragrafo a destra", rtf::Alignment::Right, 0},
        {"abiword-formatting", u"Paragrafo giustificato", rtf::Alignment::Justify, 0},
        {"pandoc-formatting", u"Stili", rtf::Alignment::Left, 0},
        {"pandoc-formatting", u"Citazione", rtf::Alignment::Left, 720},
        {"pandoc-table", u"Citt", rtf::Alignment::Center, 0},
        {"pandoc-table", u"Et", rtf::Alignment::Right, 0},
    };
    for (const Case& test : cases) {
        const rtf::Document document = readFixture(test.fixture);
        const rtf::ParagraphFormat& format = paragraphOf(document, test.text);
        EXPECT_EQ(format.alignment, test.alignment) << test.fixture << " at \"" << rtf::unicode::toUtf8(test.text) << "\"";
        EXPECT_EQ(format.leftIndent, test.leftIndent) << test.fixture << " at \"" << rtf::unicode::toUtf8(test.text) << "\"";
    }

    // Positions are in twips, 1440 to the inch: 1, 3 and 5 inches. The vectors are compared whole,
    // so a missing, extra or reordered stop fails, as does a wrong kind.
    const std::vector<rtf::TabStop> tabs = {
        {1440, rtf::TabKind::Left}, {4320, rtf::TabKind::Center}, {7200, rtf::TabKind::Right}};
    for (const char* fixture : {"libreoffice-formatting", "abiword-formatting"})
        EXPECT_EQ(paragraphOf(readFixture(fixture), u"Nome").tabs, tabs) << fixture;
}

TEST(Interop, PicturesKeepTheirBytesAndShownSize)
{
    struct Case {
        const char* fixture;
        // AbiWord's width follows from its words: 159 scaled by 900 percent is 1431, nine twips
        // short of the inch.
        int widthTwips;
        int heightTwips;
    };
    // All three were asked for 1 x 0.5 inch; AbiWord rounds the width through \picwgoal159\picscalex900.
    const Case cases[] = {
        {"libreoffice-picture", 1440, 720},
        {"abiword-picture", 1431, 720},
        {"pandoc-picture", 1440, 720},
    };
    // The image the fixtures were made from. The data must equal it byte for byte, so a picture
    // that was encoded again fails even if it looks the same.
    const std::string png = readFile(kInteropDirectory / "sources" / "checker.png");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fixture);
        const rtf::Document document = readFixture(test.fixture);
        // Must stop the test here: front() on an empty list is undefined.
        ASSERT_EQ(document.pictures.size(), 1u);
        const rtf::Picture& picture = document.pictures.front();
        EXPECT_EQ(picture.format, rtf::PictureFormat::Png);
        EXPECT_EQ(picture.data, png);
        EXPECT_EQ(picture.widthTwips, test.widthTwips);
        EXPECT_EQ(picture.heightTwips, test.heightTwips);
    }
}

// LibreOffice applies RTF's implicit 12 pt (\fs24) to Western text only: when the file never states \fs, it shows
// East Asian text in its own default of 10.5 pt. scripts/interop.sh shows it on the scripts fixtures.
TEST(Interop, WriterStatesTheSizeOfDefaultSizedText)
{
    const rtf::Document document = readFixture("libreoffice-scripts");
    // 24 half points are the 12 pt default. If the text had another size, finding \fs24 in the
    // output would say nothing about default-sized text, so this is asserted first.
    ASSERT_EQ(formatOf(document, u"你好").halfPoints, 24);
    EXPECT_NE(rtf::writeRtf(document).find("\\fs24"), std::string::npos) << rtf::writeRtf(document);
}

} // namespace
