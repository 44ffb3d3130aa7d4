#pragma once

// The model's lists in Qt's text document, and back: a list paragraph is a block of a
// QTextList whose format gives the level's label as Qt would (a style, a prefix and a suffix,
// for other programs that get it as HTML) and carries the model's whole list in a user
// property. Qt indents the paragraph and continues the list on Enter, but draws no label for
// it: drawListLabels draws the label from the model's list, with what Qt cannot show (a
// bullet it has no style for, a start value, the numbers of the levels above).

#include "Document.h"
#include "bridge/PropertyIds.h"

#include <cstddef>
#include <map>

class QColor;
class QPainter;
class QRectF;
class QString;
class QTextBlock;
class QTextBlockFormat;
class QTextDocument;
class QTextListFormat;

namespace RichTextBridge {

/// The Qt list format of level `level` of the model's list number `listIndex`.
QTextListFormat qtListFormat(const rtf::List& list, std::size_t listIndex, std::size_t level);

/// Puts the list paragraphs of `document` in lists: the blocks from block number `firstBlock`
/// on, one for each of the document's paragraphs (the blocks that only continue an over-long
/// line are passed over). `lastToo` false leaves the last paragraph alone (it was merged into
/// the block it was inserted into).
void applyLists(QTextDocument& target, int firstBlock, const rtf::Document& document, bool lastToo);

/// The label a list paragraph of the model's lists shows, which Qt's layout does not draw:
/// its list's label text with the number of its own level and those of the levels above,
/// counted from their start values. Empty for a paragraph in no such list.
QString listLabel(const QTextBlock& block);

/// Draws the labels of listLabel for the paragraphs of `document` in `area` (in the layout's
/// coordinates, the painter drawing at them), in the paragraph's colour or `textColour`.
/// Only the paragraphs in and near the area are looked at.
void drawListLabels(QPainter& painter, const QTextDocument& document, const QRectF& area, const QColor& textColour);

/// Gives the model's paragraphs the lists of Qt's blocks, adding the lists to the model.
class ListCollector {
public:
    ListCollector(const QTextDocument& source, rtf::Document& result) : m_source(source), m_result(result) {}

    /// Sets the list, the level and the first line's indent of `paragraph`, made from a block of format `format`.
    void apply(const QTextBlockFormat& format, rtf::ParagraphFormat& paragraph);

private:
    const QTextDocument& m_source;
    rtf::Document& m_result;
    std::map<long long, std::uint32_t> m_lists; ///< model list (1 + index) by Qt list's id or object
};

} // namespace RichTextBridge
