#pragma once

#include "Document.h"
#include "bridge/CharFormatMaker.h"
#include "bridge/LineWriter.h"
#include "bridge/RichTextParts.h"
#include "bridge/TableWriter.h"
#include "fonts/FaceStandIns.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QTextCursor;

namespace RichTextBridge {

/// Where the model goes: in place of the whole document, or at the cursor, as a paste.
enum class Placement { ReplaceAll, AtCursor };

// Writes the model at the cursor. The converted formats are kept per model index, so a
// densely formatted document costs one conversion per distinct format, not per run.
class Inserter {
public:
    /// Writes `document` at `cursor`, which it moves on; both must outlive the inserter.
    Inserter(QTextCursor& cursor, const rtf::Document& document);

    /// Inserts the whole model once, in one piece with what the cursor stands in when `placement`
    /// is AtCursor; the caller gives the edit block, the lists and what the document keeps.
    void run(Placement placement);

    /// Told now and then how far into the model's text the filling has come.
    std::function<void(std::size_t)> progress;

private:
    void insertStretch(std::size_t start, std::size_t end, const QTextCharFormat& format, bool hidden,
                       Placement placement, const QTextBlockFormat& tail, std::size_t& paragraph,
                       std::size_t& picture, std::optional<tables::TableWriter>& tables);
    void expectParagraphFrom(std::size_t position);
    bool isHidden(std::uint32_t index) const;
    void put(std::u16string_view text, const QTextCharFormat& format, bool hidden);
    QTextCharFormat anchored(const QTextCharFormat& format);
    void attachHiddenAfter();
    const QTextCharFormat& charFormatIndexed(std::uint32_t index);
    const QTextBlockFormat& blockFormat(std::size_t paragraph);
    void reportProgress(std::size_t position);

    QTextCursor& m_cursor;
    const rtf::Document& m_document;
    LineWriter m_line;
    std::vector<std::optional<QTextCharFormat>> m_charFormats;
    std::vector<std::optional<QTextBlockFormat>> m_blockFormats;
    FaceStandIns::DocumentFaces m_faceStandIns;
    CharFormatMaker m_formatsMade;
    QVariantList m_hidden; ///< hidden text read since the last character shown
    std::vector<parts::Mark> m_marks; ///< empty when inserting at the cursor: a pasted note is not the document's
    std::size_t m_mark = 0;         ///< the first of m_marks that may lie ahead
    QTextCharFormat m_markFormat;   ///< the format of the mark being inserted
    std::size_t m_steps = 0;        ///< calls of reportProgress
};

} // namespace RichTextBridge
