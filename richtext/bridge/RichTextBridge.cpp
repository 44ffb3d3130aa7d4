#include "bridge/RichTextBridge.h"

#include "bridge/CharFormatMaker.h"
#include "bridge/Extractor.h"
#include "bridge/Inserter.h"
#include "bridge/LineWriter.h"
#include "bridge/RichTextLists.h"
#include "bridge/RichTextLooks.h"
#include "bridge/RichTextParts.h"
#include "fonts/FaceStandIns.h"
#include "large/Thresholds.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace RichTextBridge {

namespace {

// A large insertion into a shown document: Qt's layout would lay out the whole inserted stretch
// at once when the edit ends. With no page size it lays out nothing meanwhile; given the size
// back, it lays the document out anew as after an open, what is shown first, the rest as time
// allows (or as far as the caret, when that is to be shown). (QtAssumptionsTest: "a page size of
// 0 x 0 suspends Qt's layout".)
class LayoutAfterwards {
public:
    LayoutAfterwards(QTextDocument& document, qsizetype inserted)
        : m_document(document)
        , m_pageSize(document.pageSize())
        , m_deferred(inserted > Thresholds::kLargeInsertion && !m_pageSize.isNull())
    {
        if (m_deferred)
            m_document.setPageSize(QSizeF(0, 0));
    }
    ~LayoutAfterwards()
    {
        if (m_deferred)
            m_document.setPageSize(m_pageSize);
    }
    LayoutAfterwards(const LayoutAfterwards&) = delete;
    LayoutAfterwards& operator=(const LayoutAfterwards&) = delete;

private:
    QTextDocument& m_document;
    const QSizeF m_pageSize;
    const bool m_deferred;
};

} // namespace

void setFace(QTextCharFormat& format, const QString& face, int charset, int pitchAndFamily,
             FaceStandIns::DocumentFaces* faceStandIns)
{
    format.clearProperty(QTextFormat::FontFamily);
    const QString shown = faceStandIns == nullptr
        ? face
        : faceStandIns->shown(face, styleHintFor(pitchAndFamily), isFixedPitch(pitchAndFamily));
    format.setFontFamilies(QStringList{shown});
    if (charset != 0 || pitchAndFamily != 0) {
        format.setProperty(kCharsetProperty, charset);
        format.setProperty(kPitchAndFamilyProperty, pitchAndFamily);
    } else {
        format.clearProperty(kCharsetProperty);
        format.clearProperty(kPitchAndFamilyProperty);
    }
    // Qt hashes a format's family list by its type alone: formats that differ only in their
    // face would all share one hash, and each use of one compare it with all the others.
    // The face as a string tells them apart, and names the face the charset and pitch are of.
    format.setProperty(kMetricsFaceProperty, face);
}

bool mayHoldSoftBreaks(const QTextDocument& document)
{
    return document.property(kSoftBreaksMark).toBool();
}

std::vector<int> softBreaks(const QTextDocument& document, int from, int to)
{
    std::vector<int> found;
    if (!mayHoldSoftBreaks(document))
        return found;
    // The separator before a block carries the block's char format.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() - 1 < to;
         block = block.next())
        if (block.position() - 1 >= from && block.charFormat().hasProperty(kSoftBreakProperty))
            found.push_back(block.position() - 1);
    return found;
}

void insertPlainText(QTextCursor& cursor, QStringView text)
{
    const LayoutAfterwards layout(*cursor.document(), text.size());
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // As typing does: the format of the character before, never a picture's, nor its hidden text.
    QTextCharFormat format = RichTextLooks::withoutHiddenText(cursor.charFormat());
    format.clearProperty(QTextFormat::ObjectType);
    const QTextBlockFormat blockFormat = cursor.blockFormat();
    LineWriter line(cursor);
    const auto* characters = reinterpret_cast<const char16_t*>(text.utf16());
    const std::u16string_view all(characters, std::size_t(text.size()));
    std::size_t pending = 0;
    for (std::size_t position = 0; position < all.size(); ++position) {
        const char16_t character = all[position];
        if (!isSpecial(character))
            continue;
        line.insert(all.substr(pending, position - pending), format);
        pending = position + 1;
        if (character == u'\r' || character == u'\n' || character == rtf::kParagraphEnd) {
            if (character == u'\r' && position + 1 < all.size() && all[position + 1] == u'\n')
                pending = ++position + 1;
            cursor.insertBlock(blockFormat, format);
            line.started();
        } else {
            line.insert(u"\uFFFD", format);
        }
    }
    line.insert(all.substr(pending), format);
    cursor.endEditBlock();
}

void insertDocument(QTextCursor& cursor, const rtf::Document& document)
{
    const LayoutAfterwards layout(*cursor.document(), qsizetype(document.text.size()));
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int firstBlock = cursor.blockNumber();
    Inserter(cursor, document).run(Placement::AtCursor);
    applyLists(*cursor.document(), firstBlock, document, false);
    cursor.endEditBlock();
}

void fillDocument(QTextDocument& target, const rtf::Document& document,
                  const std::function<void(std::size_t)>& progress)
{
    // The filling is no step the user could undo, and recording it would double the memory.
    const bool undoable = target.isUndoRedoEnabled();
    target.setUndoRedoEnabled(false);
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    Inserter filler(cursor, document);
    filler.progress = progress;
    filler.run(Placement::ReplaceAll);
    applyLists(target, 0, document, true);
    RichTextLooks::setDefaultTab(target, document.defaultTab);
    cursor.endEditBlock();
    parts::keep(target, document.parts);
    target.setUndoRedoEnabled(undoable);
    target.setModified(false);
}

rtf::Document toModel(const QTextDocument& source)
{
    // The whole document, with what it keeps besides its text; a part of it has none of that.
    rtf::Document result;
    Extractor extractor(source, result);
    extractor.run(0, std::max(0, source.characterCount() - 1));
    result.parts = parts::kept(source, extractor.marks());
    result.defaultTab = RichTextLooks::defaultTab(source);
    return result;
}

rtf::Document toModel(const QTextDocument& source, int start, int end)
{
    rtf::Document result;
    Extractor(source, result).run(start, std::max(start, end));
    result.defaultTab = RichTextLooks::defaultTab(source);
    return result;
}

rtf::Document selectionToModel(const QTextCursor& cursor)
{
    if (!cursor.hasSelection() || !cursor.document())
        return rtf::Document();
    if (cursor.hasComplexSelection()) {
        // Cells selected in a table: Qt's fragment of them is a table of those cells.
        QTextDocument cells;
        cells.setDefaultFont(cursor.document()->defaultFont());
        QTextCursor(&cells).insertFragment(QTextDocumentFragment(cursor));
        return toModel(cells);
    }
    return toModel(*cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
}

} // namespace RichTextBridge
