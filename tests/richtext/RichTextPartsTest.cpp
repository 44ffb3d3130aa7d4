// What the editor keeps of a file besides its text: a note moves with its mark and goes with it;
// the page, information and headers come back as they went in; a part of the document has none.

#include "bridge/RichTextBridge.h"
#include "Rtf.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// A file that cannot be opened is not reported here: the reader then gets an empty string, and the
// test fails later on what it expected to find.
rtf::Document fixture(const char* name)
{
    std::ifstream stream(std::string(ZNS_TEST_DATA) + "/parts/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return rtf::readDocument(bytes);
}

// The text of each note's mark, then the note's own text's start, as the saved file reads back.
std::vector<std::string> notesOf(const rtf::Document& document)
{
    // Writing and reading once more makes the checks cover what a saved file holds, including the
    // numbers given to the marks, not just the model in memory.
    const rtf::Document saved = rtf::readDocument(rtf::writeRtf(document));
    std::vector<std::string> found;
    for (const rtf::Note& note : saved.parts.notes) {
        const std::u16string mark = saved.text.substr(note.position, note.length);
        // Up to five units before the mark identify its place; a note nearer to the start gets
        // fewer, so a position of 3 takes units 0 to 2.
        const std::u16string before = saved.text.substr(note.position > 5 ? note.position - 5 : 0,
                                                        std::min<std::size_t>(note.position, 5));
        // The note's text is what follows the last closing brace in its RTF. Without a brace, npos
        // + 1 wraps to 0 and the whole string is used.
        found.push_back(std::string(before.begin(), before.end()) + "[" + std::string(mark.begin(), mark.end()) + "] "
                        + note.rtf.substr(note.rtf.rfind('}') + 1));
    }
    return found;
}

// The same QTextDocument is filled twice, the second time with an empty model, because parts kept
// from the first file would otherwise be saved into the next one.
TEST(RichTextParts, EverythingKeptComesBackFromTheEditor)
{
    for (const char* name : {"page-setup.rtf", "info.rtf", "headers.rtf", "notes.rtf"}) {
        const rtf::Document read = fixture(name);
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, read);
        const rtf::Document back = RichTextBridge::toModel(shown);
        EXPECT_EQ(back.parts, read.parts) << name;
        // Filled again with a document of none, the editor's document keeps none.
        RichTextBridge::fillDocument(shown, rtf::Document());
        EXPECT_TRUE(RichTextBridge::toModel(shown).parts.empty()) << name;
    }
}

TEST(RichTextParts, NotesGoWithTheirMarks)
{
    // The last note has no mark of its own in the text, hence the empty brackets; the asterisk
    // before it is ordinary text.
    const std::vector<std::string> asRead = {"Prima[1]  Nota verde in Arial.", "conda[2]  Nota due.",
                                             "usura[i]  La nota finale.", "prio*[]  Segno proprio."};
    struct Case {
        const char* behaviour;
        std::function<void(QTextCursor&)> edit;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"no edit", [](QTextCursor&) {}, asRead},
        {"text typed before the marks moves the notes",
         [](QTextCursor& cursor) { cursor.insertText("Ecco: "); },
         asRead},
        {"deleting a mark deletes its note; the next is numbered anew",
         [](QTextCursor& cursor) {
             cursor.setPosition(5);
             cursor.setPosition(6, QTextCursor::KeepAnchor);
             // "Prima" fills positions 0 to 4, so the mark is at 5. ASSERT_EQ leaves only this
             // lambda when it fails; the comparison after the edit still runs.
             ASSERT_EQ(cursor.selectedText(), "1");
             cursor.removeSelectedText();
         },
         {"conda[1]  Nota due.", "usura[i]  La nota finale.", "prio*[]  Segno proprio."}},
        {"text typed right after a mark is text",
         [](QTextCursor& cursor) {
             // Text inserted at a cursor takes the format of the character before it, which here
             // is the mark. The typed letters must still not become part of the mark.
             cursor.setPosition(6);
             cursor.insertText("xyz");
         },
         {"Prima[1]  Nota verde in Arial.", "conda[2]  Nota due.", "usura[i]  La nota finale.",
          "prio*[]  Segno proprio."}},
        {"deleting the character a note follows deletes the note",
         [](QTextCursor& cursor) {
             cursor.movePosition(QTextCursor::End);
             // One step back from the end puts the cursor right behind the asterisk, which the
             // next call deletes. A note without a mark depends on that character.
             cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 1);
             cursor.deletePreviousChar();
         },
         {"Prima[1]  Nota verde in Arial.", "conda[2]  Nota due.", "usura[i]  La nota finale."}},
        {"a paste of the document's text brings no second copy of its notes",
         [](QTextCursor& cursor) {
             // Pasting at the start puts the copied marks ahead of the originals. If they brought
             // their notes along, these would come first in the list and shift the numbers.
             cursor.setPosition(0);
             RichTextBridge::insertDocument(cursor, fixture("notes.rtf"));
         },
         asRead},
    };
    for (const Case& test : cases) {
        QTextDocument shown;
        // Each case starts from a freshly filled document, so the edits do not add up.
        RichTextBridge::fillDocument(shown, fixture("notes.rtf"));
        QTextCursor cursor(&shown);
        test.edit(cursor);
        EXPECT_EQ(notesOf(RichTextBridge::toModel(shown)), test.notes) << test.behaviour;
    }
}

// Even a selection of the whole document counts as a part: it gives the text but not the page
// setup or headers, so a paste elsewhere cannot bring them along.
TEST(RichTextParts, APartOfTheDocumentHasNoneOfItsParts)
{
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, fixture("headers.rtf"));
    QTextCursor cursor(&shown);
    cursor.select(QTextCursor::Document);
    const rtf::Document copied = RichTextBridge::selectionToModel(cursor);
    // This makes sure that something was copied, as an empty model would also have no parts.
    EXPECT_FALSE(copied.text.empty());
    EXPECT_TRUE(copied.parts.empty());
    const std::string rtf = rtf::writeRtf(copied);
    // The search matches the start of a keyword, so variants such as \headerl or \headerr are
    // caught as well.
    EXPECT_EQ(rtf.find("\\header"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\paperw"), std::string::npos) << rtf;
}

} // namespace
