// What a file holds besides its text: read, kept and written back so that Open then Save loses none of it.

#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using rtftest::read;
using rtftest::visible;

std::string fixture(const char* name)
{
    std::ifstream file(std::string(ZNS_TEST_DATA) + "/parts/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << name;
    return bytes.str();
}

// Read, written and read again: the same text and the same parts.
rtf::Document roundTrip(const rtf::Document& document, std::string* written = nullptr)
{
    const std::string output = rtf::writeRtf(document);
    if (written != nullptr)
        *written = output;
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }));
    const std::optional<rtf::Document> again = rtf::readRtf(output);
    EXPECT_TRUE(again.has_value());
    if (!again)
        return {};
    rtftest::expectWellFormed(*again);
    EXPECT_TRUE(testsupport::withoutNoteMarks(document).sameContent(testsupport::withoutNoteMarks(*again))) << output;
    EXPECT_TRUE(rtf::parts::sameParts(document.parts, again->parts)) << output;
    return *again;
}

// The face and colour that the first \f and \cf of `rtf` name, through the document's kept entries.
using Look = std::pair<std::string, std::string>;

std::pair<std::string, std::string> faceAndColor(const rtf::DocumentParts& parts, std::string_view rtf)
{
    int font = -1;
    int color = -1;
    rtf::parts::forEachReference(rtf, [&](rtf::parts::Reference reference, int number) {
        if (reference == rtf::parts::Reference::Font && font < 0)
            font = number;
        if (reference == rtf::parts::Reference::Color && color < 0)
            color = number;
    });
    std::pair<std::string, std::string> found{"?", "?"};
    for (const rtf::KeptFont& entry : parts.fonts)
        if (entry.number == font)
            found.first = entry.name;
    for (const rtf::KeptColor& entry : parts.colors)
        if (entry.number == color)
            found.second = std::to_string(entry.red) + "," + std::to_string(entry.green) + "," + std::to_string(entry.blue);
    return found;
}

TEST(DocumentParts, PageSetupAsTheFileGaveIt)
{
    using rtf::PageSetup;
    struct Case {
        const char* behaviour;
        const char* rtf;
        PageSetup page;
    };
    const Case cases[] = {
        {"no page words: nothing given", R"({\rtf1 Testo\par})", {}},
        {"the document's words",
         R"({\rtf1\paperw11906\paperh16838\margl1134\margr1000\margt1417\margb900 Testo\par})",
         {11906, 16838, 1134, 1000, 1417, 900, 0,
          PageSetup::kPaperWidth | PageSetup::kPaperHeight | PageSetup::kMarginLeft | PageSetup::kMarginRight
              | PageSetup::kMarginTop | PageSetup::kMarginBottom}},
        {"margins alone, and a gutter", R"({\rtf1\margl0\gutter720 Testo\par})",
         {0, 0, 0, 0, 0, 0, 720, PageSetup::kMarginLeft | PageSetup::kGutter}},
        {"landscape", R"({\rtf1\paperw16838\paperh11906\landscape Testo\par})",
         {16838, 11906, 0, 0, 0, 0, 0, PageSetup::kPaperWidth | PageSetup::kPaperHeight | PageSetup::kLandscape}},
        {"the first section's words stand over the document's",
         R"({\rtf1\paperw12240\sectd\pgwsxn15840\lndscpsxn\marglsxn500 Testo\par})",
         {15840, 0, 500, 0, 0, 0, 0,
          PageSetup::kPaperWidth | PageSetup::kMarginLeft | PageSetup::kLandscape | PageSetup::kSection}},
        {"a later section's words are not the document's",
         R"({\rtf1\paperw12240 Uno\sect\sectd\pgwsxn15840\lndscpsxn Due\par})",
         {12240, 0, 0, 0, 0, 0, 0, PageSetup::kPaperWidth}},
        {"lengths are clamped", R"({\rtf1\paperw99999999\margl-99999999 Testo\par})",
         {1000000, 0, -1000000, 0, 0, 0, 0, PageSetup::kPaperWidth | PageSetup::kMarginLeft}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.behaviour);
        const rtf::Document document = read(test.rtf);
        EXPECT_EQ(document.parts.page, test.page);
        EXPECT_EQ(roundTrip(document).parts.page, test.page);
    }
}

TEST(DocumentParts, FixturesComeBackWhole)
{
    for (const char* name : {"page-setup.rtf", "info.rtf", "headers.rtf", "notes.rtf"}) {
        SCOPED_TRACE(name);
        const rtf::Document document = read(fixture(name));
        EXPECT_FALSE(document.parts.empty());
        const rtf::Document again = roundTrip(document);
        // And once more: what we write, we write again the same.
        EXPECT_EQ(rtf::writeRtf(again), rtf::writeRtf(document));
    }
}

TEST(DocumentParts, InformationKeepsItsTextAndTimes)
{
    const rtf::Document document = read(fixture("info.rtf"));
    std::string written;
    roundTrip(document, &written);
    // The title was in Windows-1251: it is written in Unicode, which reads the same in our 1252 file.
    EXPECT_NE(written.find(R"({\title {\uc1\u1055?}{\uc1\u1088?})"), std::string::npos) << written;
    for (const char* kept : {R"({\author Mario Rossi})", R"({\operator Anna})", R"({\*\company ZNS})",
                             R"({\creatim\yr2024\mo3\dy5\hr10\min20})", R"({\revtim\yr2024\mo4\dy1\hr8\min5})"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
    EXPECT_EQ(visible(document), "Testo.");
}

// A header in a face and colour that the body does not use keeps them, whatever numbers our
// tables give them; a field in it stays a field.
TEST(DocumentParts, HeadersKeepTheirFacesAndColours)
{
    const rtf::Document document = read(fixture("headers.rtf"));
    ASSERT_EQ(document.parts.headers.size(), 3u);
    EXPECT_EQ(document.parts.headers[0].word, "header");
    EXPECT_EQ(document.parts.headers[1].word, "headerf");
    EXPECT_EQ(document.parts.headers[2].word, "footer");
    EXPECT_EQ(faceAndColor(document.parts, document.parts.headers[0].rtf), Look("Arial", "255,0,0"));

    std::string written;
    const rtf::Document again = roundTrip(document, &written);
    ASSERT_EQ(again.parts.headers.size(), 3u);
    EXPECT_EQ(faceAndColor(again.parts, again.parts.headers[0].rtf), Look("Arial", "255,0,0"));
    EXPECT_EQ(faceAndColor(again.parts, again.parts.headers[2].rtf),
              Look("Courier New", "0,0,255"));
    EXPECT_NE(again.parts.headers[0].rtf.find(R"({\field{\*\fldinst PAGE}{\fldrslt 1}})"), std::string::npos);
    // The body's black is not in our colour table: the header's red is renumbered.
    EXPECT_EQ(written.find(R"(\red0\green0\blue0;)"), std::string::npos) << written;
    EXPECT_EQ(visible(again), "Il corpo usa solo Times, in nero.");
}

TEST(DocumentParts, NotesFollowTheirMarks)
{
    const rtf::Document document = read(fixture("notes.rtf"));
    EXPECT_EQ(visible(document), "Prima1 e seconda2.¶Una nota di chiusurai e una con segno proprio*.");
    const std::vector<rtf::Note>& notes = document.parts.notes;
    ASSERT_EQ(notes.size(), 4u);
    const std::u16string& text = document.text;
    EXPECT_EQ(text.substr(notes[0].position, notes[0].length), u"1");
    EXPECT_EQ(text.substr(notes[1].position, notes[1].length), u"2");
    EXPECT_EQ(text.substr(notes[2].position, notes[2].length), u"i") << "an endnote's mark";
    EXPECT_EQ(notes[3].length, 0u) << "a mark written as text";
    EXPECT_EQ(text.substr(notes[3].position - 1, 1), u"*");
    EXPECT_EQ(faceAndColor(document.parts, notes[0].rtf), Look("Arial", "0,128,0"));

    std::string written;
    const rtf::Document again = roundTrip(document, &written);
    // Marks that count as other programs count are \chftn again, each right before its note.
    EXPECT_NE(written.find(R"(Prima\super\chftn{\footnote )"), std::string::npos) << written;
    EXPECT_NE(written.find(R"(\chftn{\footnote \ftnalt)"), std::string::npos) << written;
    EXPECT_EQ(faceAndColor(again.parts, again.parts.notes[0].rtf), Look("Arial", "0,128,0"));
}

TEST(DocumentParts, EditedTextMovesNotesAndMarksAreNumberedAnew)
{
    rtf::Document document = read(fixture("notes.rtf"));
    // Text put before the notes moves them; a mark whose number was changed is numbered anew.
    document.text.insert(0, u"Xy ");
    for (rtf::FormatRun& run : document.runs)
        run.start += run.start > 0 ? 3 : 0;
    for (rtf::Note& note : document.parts.notes)
        note.position += 3;
    document.text[document.parts.notes[0].position] = u'7';
    const rtf::Document again = rtftest::read(rtf::writeRtf(document));
    EXPECT_EQ(visible(again), "Xy Prima1 e seconda2.¶Una nota di chiusurai e una con segno proprio*.");
    ASSERT_EQ(again.parts.notes.size(), 4u);
    EXPECT_EQ(again.parts.notes[0].position, 8u);
    EXPECT_EQ(again.parts.notes[1].position, 19u);
    EXPECT_EQ(again.parts.notes[3].length, 0u);
}

// Groups of no use, or that the input breaks off, are not kept; what is kept is no larger than the input.
TEST(DocumentParts, MalformedGroups)
{
    struct Case {
        const char* behaviour;
        const char* rtf;
        std::size_t headers;
        std::size_t notes;
        bool info;
    };
    const Case cases[] = {
        {"a note that the input ends inside", R"({\rtf1 Testo{\chftn}{\footnote abc)", 0, 0, false},
        {"a note word in the document's own group", R"({\rtf1 Testo\footnote abc})", 0, 0, false},
        {"a header inside the font table", R"({\rtf1{\fonttbl{\f0 Arial;}{\header x}} Testo})", 0, 0, false},
        {"a second header of a kind: the first section's stays",
         R"({\rtf1{\header uno}{\header due}{\footer tre} Testo})", 2, 0, false},
        {"a second information group", R"({\rtf1{\info{\title A}}{\info{\title B}} Testo})", 0, 0, true},
        {"braces escaped and binary data inside a note",
         R"({\rtf1 A{\chftn}{\footnote x\}\{ {\pict\wmetafile8\bin3 }{}}} B})", 0, 1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.behaviour);
        const rtf::Document document = read(test.rtf);
        EXPECT_EQ(document.parts.headers.size(), test.headers);
        EXPECT_EQ(document.parts.notes.size(), test.notes);
        EXPECT_EQ(!document.parts.info.empty(), test.info);
        std::size_t kept = document.parts.info.size();
        for (const rtf::HeaderFooter& header : document.parts.headers)
            kept += header.rtf.size();
        for (const rtf::Note& note : document.parts.notes)
            kept += note.rtf.size();
        EXPECT_LE(kept, std::string_view(test.rtf).size());
        roundTrip(document);
    }
    const rtf::Document second = read(R"({\rtf1{\header uno}{\header due} Testo})");
    EXPECT_EQ(second.parts.headers[0].rtf, "uno");
}

// The writer's form of kept text: binary data as hex, bytes past ASCII as \'hh, list numbers left
// out (our list table is not the file's); the groups stay balanced.
TEST(DocumentParts, RenumberedTextIsAsciiAndBalanced)
{
    const std::string rtf = std::string(R"({\pict\wmetafile8\bin3 )") + "\x01}\xff" + R"(}\f2 caf)" + "\xe9"
        + R"( \cf3\ls4\ilvl0 x\'e9\\f9 -5 \)" + "\xff" + "y";
    const std::string result = rtf::parts::renumbered(rtf, [](int n) { return n + 10; }, [](int n) { return n * 2; });
    EXPECT_EQ(result, R"({\pict\wmetafile8 017dff}\f12 caf\'e9 \cf6\ilvl0 x\'e9\\f9 -5 y)");
}

} // namespace
