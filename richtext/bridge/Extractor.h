#pragma once

#include "Document.h"
#include "bridge/RichTextLists.h"
#include "bridge/RichTextParts.h"

#include <QFont>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;
class QVariant;

namespace RichTextBridge {

// Qt's formats as the model's, resolved against the document's default font. The converted
// formats are kept per Qt format index, so a document costs one conversion per distinct
// format, not per fragment.
class Extractor {
public:
    /// Reads from `source` into `result`, which should be empty; both must outlive the extractor.
    Extractor(const QTextDocument& source, rtf::Document& result);

    /// Appends the characters of the source from `start` up to `end` (QTextCursor positions) to
    /// the result, with the tables that lie wholly among them; once only.
    void run(int start, int end);

    /// The stretches of the text that carry a note's property, in order.
    const std::vector<parts::Mark>& marks() const { return m_marks; }

private:
    int noteOf(int index, const QTextFragment& fragment);
    void appendFragment(const QTextFragment& fragment, QStringView text, bool first, bool last);

    // Which hidden text a Qt format carries, kept per format index as the model's formats are.
    static constexpr std::uint8_t kHiddenKnown = 1;
    static constexpr std::uint8_t kHiddenBefore = 2;
    static constexpr std::uint8_t kHiddenAfter = 4;
    template <typename Format>
    std::uint8_t hiddenFlags(int index, const Format& format);
    void appendHidden(const QVariant& property);
    void appendShown(const QTextFragment& fragment, QStringView text);
    void appendText(QStringView text);
    std::optional<rtf::Picture> pictureOf(const QTextCharFormat& format) const;
    template <typename Format>
    std::uint32_t modelCharFormat(int index, const Format& format);
    const rtf::ParagraphFormat& paragraphFormat(int index, const QTextBlockFormat& format);
    rtf::CharFormat charFormatOf(const QTextCharFormat& format) const;
    static rtf::ParagraphFormat paragraphFormatOf(const QTextBlockFormat& format);

    const QTextDocument& m_source;
    const QFont m_base;
    rtf::Document& m_result;
    rtf::DocumentBuilder m_builder;
    ListCollector m_lists;
    std::vector<std::optional<std::uint32_t>> m_charFormats;
    std::vector<std::optional<rtf::ParagraphFormat>> m_paragraphFormats;
    std::vector<std::uint8_t> m_hiddenFlags; ///< per Qt format index: kHidden* bits, 0 before it is met
    static constexpr int kUnknownNote = -2147483647 - 1;
    std::vector<int> m_noteOfFormat;
    std::vector<parts::Mark> m_marks;
};

} // namespace RichTextBridge
