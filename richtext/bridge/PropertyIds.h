#pragma once

// Our own properties of Qt's text formats, beside Qt's. What the model holds and Qt's formats
// have no place for rides along in them, and Qt copies it wherever the format goes. Two
// properties that shared an id would overwrite each other without a sound, so every one is
// listed here, in ascending order, each group from a base of its own; kProperties below checks
// the order when this header is compiled.

#include <QTextFormat>

#include <array>
#include <cstddef>

namespace RichTextBridge {

enum Property : int {
    // Faces, pictures, over-long lines and notes (RichTextBridge.h).
    kCharsetProperty = QTextFormat::UserProperty + 0x2a0, ///< the face's RTF charset, valid for kMetricsFaceProperty
    kPitchAndFamilyProperty, ///< the face's RTF pitch and family, valid for kMetricsFaceProperty
    kMetricsFaceProperty,    ///< the face the charset and pitch belong to; a new face leaves them behind
    kPictureBytesProperty,   ///< on an image: the picture's bytes as the file held them
    kPictureKindProperty,    ///< on an image: the rtf::PictureFormat of those bytes
    kSoftBreakProperty,      ///< on a paragraph end that only breaks an over-long line for display
    kNoteProperty,           ///< on the mark of a note the document keeps (see RichTextParts.h)

    // Tables (RichTextTables.h).
    kCellModelProperty = QTextFormat::UserProperty + 0x2b0, ///< a model cell's properties, on its Qt cell
    kRowModelProperty,    ///< a model row's properties, on its first Qt cell
    kMergedCellsProperty, ///< the model cells merged into a Qt cell
    /// On an empty block that only Qt's text engine needs: the one before a table at the start of
    /// the document or of a cell, and the one after a table at the document's end. No paragraph
    /// of the model.
    kTableEdgeProperty,

    // Lists (RichTextLists.h).
    kListDefinitionProperty = QTextFormat::UserProperty + 0x2c0, ///< on a list: the model's list, all its levels
    kListIdProperty,        ///< on a list: which of the model's lists, so that its levels make one list again
    kListLevelProperty,     ///< on a list: the level its paragraphs are at
    kListFirstLineProperty, ///< on a list paragraph: its first line's indent in twips, where the label starts

    // The rarer looks of characters and paragraphs (RichTextLooks.h).
    kUnderlineKindProperty = QTextFormat::UserProperty + 0x2e0, ///< the model's UnderlineStyle
    kBackgroundKindProperty, ///< the model's BackgroundKind of a character background
    kBaselineOffsetProperty, ///< half points raised (below 0: lowered); Qt's offset is a share of the size
    kHiddenProperty,         ///< the character is hidden text that Qt shows
    kHiddenBeforeProperty,   ///< hidden text before the character: a list of text and format pairs
    kHiddenAfterProperty,    ///< hidden text after the character, at the end of the document
    kContextualSpacingProperty, ///< on a paragraph: its spacing goes next to one of its own style (kept, not shown)

    /// On an image format: the whole model picture it stands for (a std::shared_ptr<const rtf::Picture>),
    /// so that its format, bytes, sizes and twin go back to the file as they came (RichTextPictures.h).
    kPictureModelProperty = QTextFormat::UserProperty + 0x300,

    /// The exact size in half points of a run shown at the nearest step of the scale (SizeSteps.h).
    kExactSizeProperty = QTextFormat::UserProperty + 0x310,
};

/// Every property above, in the order listed.
inline constexpr std::array kProperties{
    kCharsetProperty,        kPitchAndFamilyProperty, kMetricsFaceProperty,    kPictureBytesProperty,
    kPictureKindProperty,    kSoftBreakProperty,      kNoteProperty,           kCellModelProperty,
    kRowModelProperty,       kMergedCellsProperty,    kTableEdgeProperty,      kListDefinitionProperty,
    kListIdProperty,         kListLevelProperty,      kListFirstLineProperty,  kUnderlineKindProperty,
    kBackgroundKindProperty, kBaselineOffsetProperty, kHiddenProperty,         kHiddenBeforeProperty,
    kHiddenAfterProperty,    kContextualSpacingProperty, kPictureModelProperty, kExactSizeProperty,
};

/// True when `properties` ascend strictly, so that no two share an id.
constexpr bool ascendStrictly(const decltype(kProperties)& properties)
{
    for (std::size_t index = 1; index < properties.size(); ++index)
        if (properties[index - 1] >= properties[index])
            return false;
    return true;
}

// A group that grows into the next one's base gives two properties one id.
static_assert(ascendStrictly(kProperties), "two format properties share an id");

} // namespace RichTextBridge
