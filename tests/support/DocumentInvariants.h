/*
 * Checks a parsed RTF document for consistency and prepares one for comparison after a round trip.
 * The check goes from the format tables and runs to the text, tables, lists and notes, and stops
 * at the first broken rule, whose text it returns as a static string. The other function works on
 * a copy: it cuts the notes' marks out of the text, moves the run starts to match and drops the
 * notes. Neither changes the document it is given.
 */
#pragma once

// The invariants Document.h promises, checked by the RTF tests and by the fuzz targets alike.

#include "Rtf.h"

#include <cstddef>
#include <cstdint>

namespace testsupport {

/// The first invariant the document breaks, or null when it keeps them all.
inline const char* brokenInvariant(const rtf::Document& document)
{
    if (document.charFormats.empty() || document.paragraphFormats.empty())
        return "format tables are not empty";
    // Even a document without text must have a run; testing for empty first keeps front() valid.
    if (document.runs.empty() || document.runs.front().start != 0)
        return "the first run starts at 0";
    for (std::size_t index = 0; index < document.runs.size(); ++index) {
        if (document.runs[index].format >= document.charFormats.size())
            return "run format in range";
        // Starts must rise strictly, because a run ends where the next begins: starts 0, 5, 5 fail
        // at index 2, as the second run would hold nothing.
        if (index > 0 && document.runs[index - 1].start >= document.runs[index].start)
            return "runs sorted and not empty";
        if (index > 0 && document.runs[index - 1].format == document.runs[index].format)
            return "adjacent runs differ";
    }
    std::size_t ends = 0;
    std::size_t objects = 0;
    for (const char16_t character : document.text) {
        ends += character == rtf::kParagraphEnd ? 1 : 0;
        objects += character == rtf::kObject ? 1 : 0;
    }
    // The end character separates paragraphs, so text with two of them has three paragraphs and
    // empty text has one.
    if (document.paragraphs.size() != ends + 1)
        return "one paragraph format per paragraph";
    if (document.pictures.size() != objects)
        return "one picture per object character";
    for (const std::uint32_t format : document.paragraphs) {
        if (format >= document.paragraphFormats.size())
            return "paragraph format in range";
    }
    if (!document.tables.empty() && rtf::TableIndex(document).tables().size() != document.tables.size())
        return "every table keeps the rules of Tables.h";
    if (document.lists.size() > rtf::kMaxLists)
        return "no more lists than the cap";
    for (const rtf::ParagraphFormat& format : document.paragraphFormats) {
        // The list number may equal the number of lists: with two lists, 0, 1 and 2 pass and 3
        // fails. The level must stay below its bound.
        if (format.list > document.lists.size() || format.listLevel >= rtf::kListLevels)
            return "paragraph list and level in range";
    }
    for (const rtf::List& list : document.lists) {
        for (const rtf::ListLevel& level : list.levels) {
            if (level.text.size() > rtf::kMaxLabelText)
                return "list labels within the cap";
        }
    }
    const rtf::DocumentParts& parts = document.parts;
    if (parts.headers.size() > rtf::kMaxHeaders || parts.notes.size() > rtf::kMaxNotes)
        return "no more headers and notes than the caps";
    for (std::size_t index = 0; index < parts.notes.size(); ++index) {
        const rtf::Note& note = parts.notes[index];
        if (note.position + note.length > document.text.size())
            return "notes' marks within the text";
        // Marks may touch but not overlap: after a mark at 4 of length 2, the next may start at 6.
        if (index > 0 && parts.notes[index - 1].position + parts.notes[index - 1].length > note.position)
            return "notes in order, their marks apart";
    }
    return nullptr;
}

/// The document without its notes' marks: a reader numbers the marks of \chftn itself, so a
/// document read back may show other numbers there.
inline rtf::Document withoutNoteMarks(const rtf::Document& document)
{
    rtf::Document result = document;
    const std::vector<rtf::Note>& notes = document.parts.notes;
    if (notes.empty())
        return result;
    // removedBefore[p]: the mark characters before position p.
    std::vector<std::size_t> removedBefore(document.text.size() + 1, 0);
    // Flags count a character once even if two notes cover it.
    std::vector<bool> removed(document.text.size(), false);
    for (const rtf::Note& note : notes)
        for (std::size_t position = note.position; position < note.position + note.length && position < removed.size();
             ++position)
            removed[position] = true;
    result.text.clear();
    for (std::size_t position = 0; position < document.text.size(); ++position) {
        removedBefore[position + 1] = removedBefore[position] + (removed[position] ? 1 : 0);
        if (!removed[position])
            result.text.push_back(document.text[position]);
    }
    // In "ab1cd" with the mark at 2, a run starting at 3 moves to 2, while one starting at 2
    // stays. The min keeps a start past the text within removedBefore.
    for (rtf::FormatRun& run : result.runs)
        run.start -= removedBefore[std::min(run.start, document.text.size())];
    result.parts.notes.clear();
    return result;
}

} // namespace testsupport
