#pragma once

// What a document file holds besides its text, kept with the editor's document while it is
// edited (see DocumentParts.h): the editor neither shows nor changes it, but a note goes with its
// mark. The mark's characters carry kNoteProperty: 1 + the note's index, or minus that for a note
// that follows the character (its mark was text), so that an edit elsewhere moves the note with
// its mark and deleting the mark deletes the note.

#include "Document.h"

#include <cstddef>
#include <vector>

class QTextDocument;

namespace RichTextBridge::parts {

/// A stretch of the model's text whose characters carry a note's property.
struct Mark {
    std::size_t start = 0;
    std::size_t end = 0;
    int value = 0; ///< the property's value
};

/// The stretches of `document`'s text that carry a note's property, in order.
std::vector<Mark> marksOf(const rtf::Document& document);

/// Keeps `parts` with `target`, in place of what it kept.
void keep(QTextDocument& target, const rtf::DocumentParts& parts);

/// What `source` keeps, with its notes where `marks` (the stretches of the model's text that
/// carried a note's property, in order) put them now; notes whose marks are gone are left out.
rtf::DocumentParts kept(const QTextDocument& source, const std::vector<Mark>& marks);

} // namespace RichTextBridge::parts
