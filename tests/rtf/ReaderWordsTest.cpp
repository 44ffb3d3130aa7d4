#include "RtfTestSupport.h"

#include "Keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

// The reader takes a word through its loop over the body where many bytes follow it, and through
// its general path near the end of the input. Every word it knows, with each kind of parameter and
// in a group where every format is on, is read both ways: the documents must be the same.
TEST(ReaderWords, BodyLoopAndGeneralPathAgreeOnEveryWord)
{
    const std::string head = R"({\rtf1{\fonttbl{\f0 Zero;}{\f1 One;}{\f7\fcharset204 Seven;}})"
                             R"({\colortbl;\red1\green2\blue3;\red4\green5\blue6;})";
    const char* const states[] = {"", R"(\b\i\ul\strike\super\fs40\cf2\f1 )", R"(\dbch\f7\hich\f1\sub )",
                                  R"(\rtlch\f7\fs30\b\ltrch\ai\rtlch )"};
    const char* const parameters[] = {"", "0", "1", "7", "-3", "999"};
    std::size_t words = 0;
    for (const std::string_view name : rtf::keywordNames()) {
        for (const char* state : states) {
            for (const char* parameter : parameters) {
                const std::string rtf = head + "{" + state + "x\\" + std::string(name) + parameter + " y\\'e9}}";
                // The word must lie within the last bytes, where only the general path reads.
                ASSERT_LT(rtf.size() - rtf.rfind('\\', rtf.size() - 7), 32u) << rtf;
                SCOPED_TRACE(rtf);
                rtftest::read(rtf);
            }
        }
        ++words;
    }
    EXPECT_GT(words, 100u);
}

// Where the reader reads text: the body, and each destination whose text shows in the document.
// Each path puts a case's RTF in its place, after a group of its own kind that sets \uc2 and
// uses it (which must not reach the case), with the case's header words among the document's.
struct TextPath {
    const char* name;
    /// The document: `header` among its first words, `text` in the path's place; `length` is the
    /// length of the text the case expects, for a list level's \leveltext.
    std::string (*rtf)(const std::string& header, const std::string& text, std::size_t length);
    /// The text of the group before the case's, which must be "•", and the case's text, as UTF-8.
    std::pair<std::string, std::string> (*seen)(const rtf::Document& document);
};

std::string head(const std::string& header)
{
    return "{\\rtf1\\ansi\\deff0" + header + "{\\fonttbl{\\f0 Arial;}}";
}

// "•|text": the two sides of the bar.
std::pair<std::string, std::string> split(const std::u16string& text)
{
    const std::size_t bar = text.find(u'|');
    if (bar == std::u16string::npos)
        return {"no bar in " + rtf::unicode::toUtf8(text), ""};
    return {rtf::unicode::toUtf8(text.substr(0, bar)), rtf::unicode::toUtf8(text.substr(bar + 1))};
}

// A level's label as UTF-8, with the number of level N (unit N below 9) as %N+1.
std::string labelOf(const rtf::Document& document, std::size_t list, std::size_t level)
{
    if (document.lists.size() <= list)
        return "no list " + std::to_string(list);
    std::string label;
    for (const char16_t unit : document.lists[list].levels[level].text) {
        if (unit < rtf::kListLevels) {
            label += '%';
            label += std::to_string(unit + 1);
        } else {
            label += rtf::unicode::toUtf8(std::u16string(1, unit));
        }
    }
    return label;
}

std::string lengthByte(std::size_t length)
{
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("\\'") + kHex[(length >> 4) & 15] + kHex[length & 15];
}

const TextPath kTextPaths[] = {
    {"the body",
     [](const std::string& header, const std::string& text, std::size_t) {
         return head(header) + "{\\uc2 \\u8226 ab}|" + text + "}";
     },
     [](const rtf::Document& document) { return split(document.text); }},
    {"a list label read as text, where no list is",
     [](const std::string& header, const std::string& text, std::size_t) {
         return head(header) + "{\\listtext\\uc2 \\u8226 ab}|{\\listtext " + text + "}}";
     },
     [](const rtf::Document& document) { return split(document.text); }},
    {"the Unicode half of \\upr, after the case in its ANSI half",
     [](const std::string& header, const std::string& text, std::size_t) {
         return head(header) + "{\\upr " + text + "{\\*\\ud{\\uc2 \\u8226 ab}|" + text + "}}}";
     },
     [](const rtf::Document& document) { return split(document.text); }},
    {"a face name in the font table",
     [](const std::string& header, const std::string& text, std::size_t) {
         return "{\\rtf1\\ansi\\deff0" + header + "{\\fonttbl{\\f0 Arial;}{\\f2\\uc2 \\u8226 ab;}{\\f1 " + text
             + ";}}\\f2 n\\f1 x}";
     },
     [](const rtf::Document& document) {
         return std::pair<std::string, std::string>(rtftest::formatOf(document, u"n").fontName.str(),
                                                    rtftest::formatOf(document, u"x").fontName.str());
     }},
    {"a field's instruction",
     [](const std::string& header, const std::string& text, std::size_t) {
         return head(header) + "{\\field{\\*\\fldinst HYPERLINK \"\\uc2 \\u8226 ab\"}{\\fldrslt n}}"
             + "{\\field{\\*\\fldinst HYPERLINK \"" + text + "\"}{\\fldrslt x}}}";
     },
     [](const rtf::Document& document) {
         return std::pair<std::string, std::string>(rtftest::formatOf(document, u"n").link.str(),
                                                    rtftest::formatOf(document, u"x").link.str());
     }},
    {"a level's text in the list table",
     [](const std::string& header, const std::string& text, std::size_t length) {
         return head(header) + "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\uc2\\'01\\u8226 ab;}}"
             + "{\\listlevel\\levelnfc0{\\leveltext" + lengthByte(length) + text + ";}}\\listid1}}"
             + "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 x\\par}";
     },
     [](const rtf::Document& document) {
         return std::pair<std::string, std::string>(labelOf(document, 0, 0), labelOf(document, 0, 1));
     }},
    {"a level's text in a list override",
     [](const std::string& header, const std::string& text, std::size_t length) {
         return head(header) + "{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'01z;}}{\\listlevel{\\leveltext\\'01z;}}"
             + "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
             + "{\\lfolevel\\listoverrideformat{\\listlevel\\levelnfc23{\\leveltext\\uc2\\'01\\u8226 ab;}}}"
             + "{\\lfolevel\\listoverrideformat{\\listlevel\\levelnfc0{\\leveltext" + lengthByte(length) + text + ";}}}"
             + "\\ls1}}\\pard\\ls1 x\\par}";
     },
     [](const rtf::Document& document) {
         return std::pair<std::string, std::string>(labelOf(document, 0, 0), labelOf(document, 0, 1));
     }},
    {"the texts of \\pn",
     [](const std::string& header, const std::string& text, std::size_t) {
         return head(header) + "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb\\uc2 \\u8226 ab}{\\pntxta " + text + "}}x\\par}";
     },
     [](const rtf::Document& document) {
         // "•%1text": the text before the number, and the text after it.
         const std::string label = labelOf(document, 0, 0);
         const std::size_t number = label.find("%1");
         if (number == std::string::npos)
             return std::pair<std::string, std::string>("no number in " + label, "");
         return std::pair<std::string, std::string>(label.substr(0, number), label.substr(number + 2));
     }},
};

// Collects what the reader reports.
class Reports final : public rtf::Diagnostics {
public:
    void report(std::size_t, std::string_view message) override { messages += std::string(message) + "\n"; }
    std::string messages;
};

// The words of RTF's syntax (\u and its fallback, \uc, \bin) and over-long words read the same in
// the body and in every destination that reads text: the same lexer and the same group state
// read them all. Each document is read as it is and with room after it (see rtftest::read).
TEST(ReaderWords, EveryDestinationReadsTheSyntaxAsTheBodyDoes)
{
    struct Case {
        const char* behaviour;
        std::string header; ///< words of the document's header, before every table
        std::string text;
        const char* expected;
        bool longWord = false; ///< the reader reports a word of more than 32 letters
    };
    const std::string letters33(33, 'x');
    const Case cases[] = {
        {"text and a hex byte", "", "a\\'41b", "aAb"},
        {"\\u and its one fallback character", "", "\\u9702 ?.", "◦."},
        {"a hex byte as the fallback", "", "\\u9702\\'3f.", "◦."},
        {"a control symbol as the fallback", "", "\\u9702\\{.", "◦."},
        {"\\uc2 where it stands", "", "\\uc2\\u9702 ??.", "◦."},
        {"\\uc0 where it stands", "", "\\uc0\\u9702 .", "◦."},
        {"\\uc2 in a group inside, restored at its end", "", "{\\uc2 \\u9702 ??}\\u9702 ?.", "◦◦."},
        {"\\uc2 alone in a group inside: nothing leaks", "", "{\\uc2}\\u9702 ?.", "◦."},
        {"a fallback does not cross a group's end", "", "{\\u9702}x.", "◦x."},
        {"the document's \\uc0 holds", "\\uc0", "\\u9702 .", "◦."},
        {"the document's \\uc2 holds", "\\uc2", "\\u9702 ab.", "◦."},
        {"the document's \\uc0, and \\uc1 in a group inside", "\\uc0", "{\\uc1\\u9702 ?}\\u9702 .", "◦◦."},
        {"a word of 33 letters is none", "", "a\\" + letters33 + " b", "ab", true},
        {"a word of 40 letters and its parameter are none", "", "a\\" + std::string(40, 'b') + "-12 b", "ab", true},
        {"a word of 32 letters that no one knows", "", "a\\" + std::string(32, 'q') + " b", "ab"},
        {"an over-long word after \\* takes its group with it", "", "a{\\*\\" + letters33 + " hidden}b", "ab", true},
        {"any word ends a fallback, an over-long one too", "", "\\u9702\\" + letters33 + " ?.", "◦?.", true},
        {"\\bin data is no text, its braces no groups", "", "a\\bin4 }}{\\b", "ab"},
        {"\\bin0", "", "a\\bin0 b", "ab"},
        {"a \\u in \\bin data is no character", "", "a\\bin6 \\u9702b", "ab"},
        {"\\bin in a group inside", "", "{a\\bin2 {{}b", "ab"},
    };
    for (const TextPath& path : kTextPaths) {
        for (const Case& test : cases) {
            const std::size_t length = rtf::unicode::toUtf16(test.expected).size();
            const std::string rtf = path.rtf(test.header, test.text, length);
            SCOPED_TRACE(std::string(path.name) + ": " + test.behaviour + "\n" + rtf);
            const rtf::Document document = rtftest::read(rtf);
            rtftest::expectWellFormed(document);
            const auto [before, text] = path.seen(document);
            EXPECT_EQ(before, "•") << "the group before the case's";
            EXPECT_EQ(text, test.expected);
            Reports reports;
            (void)rtf::readRtf(rtf, &reports);
            EXPECT_EQ(reports.messages.find("longer than 32 letters") != std::string::npos, test.longWord)
                << reports.messages;
        }
    }
}

// The colour table and the style sheet read only the ';' of their text, which ends an entry: a
// ';' that is a fallback character or \bin data ends none, as the syntax reads in the body.
TEST(ReaderWords, EntriesOfTheTablesEndWhereTheSyntaxSays)
{
    struct Case {
        const char* behaviour;
        std::string header;
        std::string entries; ///< colour entries, then style entries of the same shape
        bool oneEntry;       ///< the words on both sides of the ';' make one entry
    };
    const Case cases[] = {
        {"a fallback ';' ends no entry", "", "A\\u8226 ;B", true},
        {"with \\uc0 the ';' after \\u does", "\\uc0", "A\\u8226 ;B", false},
        {"with \\uc2 two fallback characters", "\\uc2", "A\\u8226 ;;B", true},
        {"a \\uc0 in a group before holds only there", "", "{\\uc0}A\\u8226 ;B", true},
        {"a ';' in \\bin data ends no entry", "", "A\\bin1 ;B", true},
        {"a word of 33 letters is none", "", "A\\" + std::string(33, 'x') + " B", true},
    };
    const auto replaced = [](std::string text, const char* a, const char* b) {
        text.replace(text.find('A'), 1, a);
        text.replace(text.rfind('B'), 1, b);
        return text;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.behaviour) + ": " + test.entries);
        const std::string rtf = "{\\rtf1\\ansi" + test.header + "{\\fonttbl{\\f0 Arial;}}{\\colortbl;"
            + replaced(test.entries, "\\red10", "\\green20") + ";}{\\stylesheet{\\s1"
            + replaced(test.entries, "\\qr", "\\qc") + ";}}\\pard\\plain\\s1\\cf1 x\\cf2 y\\par}";
        const rtf::Document document = rtftest::read(rtf);
        const rtf::Color first = rtftest::formatOf(document, u"x").color;
        const rtf::Color second = rtftest::formatOf(document, u"y").color;
        EXPECT_EQ(first.red, 10);
        EXPECT_EQ(first.green, test.oneEntry ? 20 : 0);
        EXPECT_EQ(second.automatic, test.oneEntry) << "a second colour";
        EXPECT_EQ(rtftest::paragraphOf(document, u"x").alignment,
                  test.oneEntry ? rtf::Alignment::Center : rtf::Alignment::Right);
    }
}

} // namespace
