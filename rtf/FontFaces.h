#pragma once

// What a face name tells beyond the face: the code page that Windows 3.1 names such as
// "Arial CE" stand for, and the symbol faces whose text is symbol-encoded whatever the font
// table claims.

#include "Document.h"

#include <string>
#include <string_view>

namespace rtf {

class DocumentBuilder;

namespace faces {

struct Face {
    std::string name;  ///< the family to show
    int charset = 0;   ///< \fcharset, the one the name implies where the entry gave none
    bool charsetGiven = false;
    int codePage = 0;  ///< the code page the face fixes for its text (symbol faces); 0 when the charset decides
};

/// The face of a font table entry named `name` with the entry's \fcharset (`charsetGiven` false
/// when it had none). A legacy name with a script suffix becomes its base family and, where
/// the entry gave no charset or the default one (1), the suffix's charset. A symbol face keeps
/// the charset the entry claims but reads its text through its own code page.
Face resolve(std::string name, int charset, bool charsetGiven);

/// The family class (\froman 0x10, \fswiss 0x20, \fmodern 0x30 with fixed pitch, \fscript
/// 0x40, \fdecor 0x50, as in a font entry's pitch and family) of the classic Macintosh faces that
/// Word for Mac and TextEdit name without one ("New York", "Chicago", "Geneva", "Monaco" ...) and
/// that no Linux system has, so that their text shows in a face of the same kind; 0 for others.
int familyOfMacFace(std::string_view name);

/// The code page of text in a symbol face, whatever its charset: 42 for Symbol,
/// codepage::kPrivateUseSymbols for Wingdings, Webdings, OpenSymbol and the other symbol faces;
/// 0 for any other face.
int codePageOfFace(std::string_view name);

/// What `character` in face `name` shows as in a text face: the character itself when the face is
/// no symbol face, its Unicode equivalent when it is one, 0 when the symbol has none. A byte of a
/// symbol face comes as U+F000 plus the byte, as Windows reads it.
char16_t textCharacterOf(std::string_view name, char16_t character);

/// Puts the common characters of symbol faces (bullets, boxes, checks, arrows) in the document as
/// their Unicode equivalents in a text face: the face of the text that follows in the paragraph, else of the
/// text before it, else the default face. Characters without one keep their face. Costs a look
/// at the format table when no format names a symbol face. `builder` interns the new formats.
void mapSymbolCharacters(Document& document, DocumentBuilder& builder);

} // namespace faces
} // namespace rtf
