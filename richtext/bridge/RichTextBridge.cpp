#include "bridge/RichTextBridge.h"
#include "bridge/RichTextLists.h"
#include "bridge/RichTextParts.h"
#include "bridge/RichTextPictures.h"

#include "bridge/RichTextLooks.h"
#include "bridge/RichTextTables.h"
#include "bridge/TableReader.h"
#include "bridge/TableWriter.h"
#include "bridge/Units.h"
#include "fonts/FaceStandIns.h"
#include "fonts/SizeSteps.h"
#include "fonts/UndrawnChars.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>

#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace RichTextBridge {

namespace {

// Windows LOGFONT lfPitchAndFamily.
constexpr int kFixedPitch = 1;
constexpr int kFamilyRoman = 0x10;
constexpr int kFamilySwiss = 0x20;
constexpr int kFamilyModern = 0x30;
constexpr int kFamilyScript = 0x40;
constexpr int kFamilyDecorative = 0x50;

// A large insertion into a shown document: Qt's layout would lay out the whole inserted stretch
// at once when the edit ends. With no page size it lays out nothing meanwhile; given the size
// back, it lays the document out anew as after an open, what is shown first, the rest as time
// allows (or as far as the caret, when that is to be shown).
class LayoutAfterwards {
public:
    LayoutAfterwards(QTextDocument& document, qsizetype inserted)
        : m_document(document)
        , m_pageSize(document.pageSize())
        , m_deferred(inserted > kLargeChange && !m_pageSize.isNull())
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
    static constexpr qsizetype kLargeChange = 1 << 16;

    QTextDocument& m_document;
    const QSizeF m_pageSize;
    const bool m_deferred;
};

// Set on a document once a soft break went into it.
constexpr const char* kSoftBreaksMark = "zns-soft-breaks";

// Noncharacters that QTextCursor::insertText would turn into blocks.
constexpr char16_t kFrameStart = u'\uFDD0';
constexpr char16_t kFrameEnd = u'\uFDD1';

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont::StyleHint styleHintFor(int pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case kFamilyRoman:
        return QFont::Serif;
    case kFamilySwiss:
        return QFont::SansSerif;
    case kFamilyModern:
        return QFont::TypeWriter;
    case kFamilyScript:
        return QFont::Cursive;
    case kFamilyDecorative:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

// Qt's formats of a model's character formats. The properties of a face (its name, as
// shown and as named, charset, pitch and kind) are set once per face, in a format every format
// of that face starts from, with every property a format always has already in place: a format
// is then that template copied once, its values written over, with no property list growing
// one property at a time. A document of a hundred thousand formats pays for its faces once.
class CharFormatMaker {
public:
    /// `faceStandIns`, when given, gives the missing faces of a document as shown; else they are given as named.
    CharFormatMaker(bool onScale, FaceStandIns::DocumentFaces* faceStandIns)
        : m_onScale(onScale)
        , m_faceStandIns(faceStandIns)
    {
    }

    QTextCharFormat make(const rtf::CharFormat& format)
    {
        QTextCharFormat result = faceTemplate(format);
        result.setFontPointSize(m_onScale ? SizeSteps::shownPoints(format.halfPoints) : format.halfPoints / 2.0);
        result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
        result.setFontItalic(format.italic);
        result.setFontUnderline(format.underline);
        result.setFontStrikeOut(format.strikeOut);
        if (m_onScale)
            result.setProperty(SizeSteps::kExactSizeProperty, SizeSteps::exactSizeValue(format.halfPoints));
        if (!format.color.automatic)
            result.setForeground(QColor(format.color.red, format.color.green, format.color.blue));
        if (format.vertical == rtf::VerticalAlignment::Superscript)
            result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (format.vertical == rtf::VerticalAlignment::Subscript)
            result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (!format.link.empty()) {
            result.setAnchor(true);
            result.setAnchorHref(fromUtf8(format.link));
        }
        RichTextLooks::applyCharLooks(result, format);
        return result;
    }

private:
    // A face, and the commoner of the properties a format need not have: a format that has
    // them starts from a template that has them too.
    struct Face {
        std::string name;
        int charset;
        int pitchAndFamily;
        rtf::VerticalAlignment vertical;
        bool coloured;
        bool operator==(const Face&) const = default;
    };
    struct FaceHash {
        std::size_t operator()(const Face& face) const
        {
            return std::hash<std::string>()(face.name) ^ std::size_t(face.charset) << 8 ^ std::size_t(face.pitchAndFamily)
                ^ std::size_t(face.vertical) << 20 ^ std::size_t(face.coloured) << 24;
        }
    };

    const QTextCharFormat& faceTemplate(const rtf::CharFormat& format)
    {
        // Runs of one face follow each other: the last face is looked at before the others.
        const bool coloured = !format.color.automatic;
        if (m_last && m_last->first.charset == format.charset && m_last->first.pitchAndFamily == format.pitchAndFamily
            && m_last->first.vertical == format.vertical && m_last->first.coloured == coloured
            && m_last->first.name == format.fontName.str())
            return m_last->second;
        Face face {format.fontName.str(), format.charset, format.pitchAndFamily, format.vertical, coloured};
        auto found = m_templates.find(face);
        if (found == m_templates.end())
            found = m_templates.emplace(face, madeTemplate(format)).first;
        m_last = &*found;
        return found->second;
    }

    QTextCharFormat madeTemplate(const rtf::CharFormat& format)
    {
        QTextCharFormat result;
        if (!format.fontName.empty()) {
            setFace(result, fromUtf8(format.fontName), format.charset, format.pitchAndFamily, m_faceStandIns);
            // A face this system lacks is replaced by one of the same kind. A hint is set only
            // where the file names a kind: every font property set costs the layout a font lookup.
            if (const QFont::StyleHint hint = styleHintFor(format.pitchAndFamily); hint != QFont::AnyStyle)
                result.setFontStyleHint(hint);
            if ((format.pitchAndFamily & 3) == kFixedPitch)
                result.setFontFixedPitch(true);
        }
        result.setFontPointSize(12);
        result.setFontWeight(QFont::Normal);
        result.setFontItalic(false);
        result.setFontUnderline(false);
        result.setFontStrikeOut(false);
        if (m_onScale)
            result.setProperty(SizeSteps::kExactSizeProperty, SizeSteps::exactSizeValue(0));
        if (!format.color.automatic)
            result.setForeground(QColor(Qt::black));
        if (format.vertical == rtf::VerticalAlignment::Superscript)
            result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (format.vertical == rtf::VerticalAlignment::Subscript)
            result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        return result;
    }

    const bool m_onScale;
    FaceStandIns::DocumentFaces* const m_faceStandIns;
    std::unordered_map<Face, QTextCharFormat, FaceHash> m_templates;
    const std::pair<const Face, QTextCharFormat>* m_last = nullptr;
};

QTextBlockFormat qtBlockFormat(const rtf::ParagraphFormat& format)
{
    QTextBlockFormat result;
    switch (format.alignment) {
    case rtf::Alignment::Left:
        result.setAlignment(Qt::AlignLeft);
        break;
    case rtf::Alignment::Center:
        result.setAlignment(Qt::AlignHCenter);
        break;
    case rtf::Alignment::Right:
        result.setAlignment(Qt::AlignRight);
        break;
    case rtf::Alignment::Justify:
        result.setAlignment(Qt::AlignJustify);
        break;
    }
    result.setLeftMargin(pixelsFromTwips(format.leftIndent));
    result.setRightMargin(pixelsFromTwips(format.rightIndent));
    result.setTextIndent(pixelsFromTwips(format.firstLineIndent));
    result.setTopMargin(pixelsFromTwips(format.spaceBefore));
    result.setBottomMargin(pixelsFromTwips(format.spaceAfter));
    if (format.pageBreakBefore)
        result.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (!format.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        tabs.reserve(static_cast<qsizetype>(format.tabs.size()));
        for (const rtf::TabStop& stop : format.tabs) {
            const qreal position = pixelsFromTwips(stop.position);
            switch (stop.kind) {
            case rtf::TabKind::Left:
                tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
                break;
            case rtf::TabKind::Center:
                tabs.append(QTextOption::Tab(position, QTextOption::CenterTab));
                break;
            case rtf::TabKind::Right:
                tabs.append(QTextOption::Tab(position, QTextOption::RightTab));
                break;
            case rtf::TabKind::Decimal:
                tabs.append(QTextOption::Tab(position, QTextOption::DelimiterTab, QLatin1Char('.')));
                break;
            }
        }
        result.setTabPositions(tabs);
    }
    RichTextLooks::applyParagraphLooks(result, format);
    return result;
}

QString newPictureName()
{
    // Unique in the process, so a picture pasted from one document never meets a namesake in another.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("zns-picture:%1").arg(++counter);
}

QTextImageFormat qtImageFormat(QTextDocument& target, const rtf::Picture& picture, const QTextCharFormat& around)
{
    const QString name = newPictureName();
    const QByteArray bytes(picture.data.data(), static_cast<qsizetype>(picture.data.size()));
    target.addResource(QTextDocument::ImageResource, QUrl(name), RichTextPictures::shownResource(picture, bytes));
    QTextImageFormat result;
    result.merge(around);
    result.setName(name);
    if (picture.widthTwips > 0)
        result.setWidth(pixelsFromTwips(picture.widthTwips));
    if (picture.heightTwips > 0)
        result.setHeight(pixelsFromTwips(picture.heightTwips));
    result.setProperty(kPictureBytesProperty, bytes);
    result.setProperty(kPictureKindProperty, static_cast<int>(picture.format));
    // The rest of the picture beside its bytes, which the bytes property holds already.
    rtf::Picture rest = picture;
    rest.data.clear();
    result.setProperty(RichTextPictures::kPictureModelProperty, QVariant::fromValue(std::make_shared<const rtf::Picture>(std::move(rest))));
    return result;
}

bool isSpecial(char16_t character)
{
    return character == rtf::kParagraphEnd || character == rtf::kObject || character == u'\r' || character == u'\n'
        || character == kFrameStart || character == kFrameEnd;
}

enum class Placement { ReplaceAll, AtCursor };

// Inserts the text of one line at a cursor and breaks it softly wherever it would grow past
// kLongestLine, after a space where one is near. A line told to be over-long is broken also
// where a display line would hold more than kMostRunsInBrokenLine changes of format.
class LineWriter {
public:
    explicit LineWriter(QTextCursor& cursor)
        : m_cursor(cursor)
        , m_length(cursor.positionInBlock())
    {
    }

    void insert(const std::u16string& text, std::size_t from, std::size_t to, const QTextCharFormat& format)
    {
        insert(std::u16string_view(text).substr(from, to - from), format);
    }

    void insert(std::u16string_view text, const QTextCharFormat& format)
    {
        if (text.empty())
            return;
        if (&format != m_lastFormat) {
            // A format of its own: the callers keep one object per format.
            m_lastFormat = &format;
            if (m_overLong && ++m_runs > kMostRunsInBrokenLine && m_length > 0)
                breakSoftly(format);
        }
        while (!text.empty()) {
            const std::size_t room = std::size_t(kLongestLine - std::min(m_length, kLongestLine));
            if (text.size() <= room) {
                put(text, format);
                return;
            }
            std::size_t cut = room;
            for (std::size_t back = room; back > 0 && back + kLongestLine / 8 > room; --back)
                if (text[back - 1] == u' ') {
                    cut = back;
                    break;
                }
            put(text.substr(0, cut), format);
            text.remove_prefix(cut);
            breakSoftly(format);
        }
    }

    /// A new paragraph has started.
    void started() { m_length = 0; m_runs = 0; m_overLong = false; }
    /// The paragraph the cursor is in will have `length` characters more than it has.
    void expect(std::size_t length) { m_overLong = std::size_t(m_length) + length > std::size_t(kLongestLine); }
    /// Something of `count` characters was inserted besides text.
    void added(int count) { m_length += count; }

private:
    void put(std::u16string_view text, const QTextCharFormat& format)
    {
        if (text.empty())
            return;
        UndrawnChars::insertText(m_cursor, text, format);
        m_length += int(text.size());
    }

    void breakSoftly(const QTextCharFormat& format)
    {
        QTextCharFormat soft = format;
        soft.setProperty(kSoftBreakProperty, true);
        m_cursor.insertBlock(m_cursor.blockFormat(), soft);
        m_cursor.document()->setProperty(kSoftBreaksMark, true);
        m_length = 0;
        m_runs = 1;
    }

    QTextCursor& m_cursor;
    int m_length; ///< characters of the display line the cursor is in, before it
    int m_runs = 0; ///< changes of format in that display line
    bool m_overLong = false; ///< the paragraph is longer than kLongestLine
    const QTextCharFormat* m_lastFormat = nullptr;
};

// Writes the model at the cursor. The converted formats are kept per model index, so a
// densely formatted document costs one conversion per distinct format, not per run.
class Inserter {
public:
    Inserter(QTextCursor& cursor, const rtf::Document& document)
        : m_cursor(cursor)
        , m_document(document)
        , m_line(cursor)
        , m_charFormats(document.charFormats.size())
        , m_blockFormats(document.paragraphFormats.size())
        , m_formatsMade(SizeSteps::tooManyLooks(document.charFormats), &m_faceStandIns)
        , m_marks(parts::marksOf(document))
    {
    }

    void run(Placement placement)
    {
        const std::u16string& text = m_document.text;
        const QTextBlockFormat tail = m_cursor.blockFormat();
        if (placement != Placement::ReplaceAll)
            m_marks.clear();
        if (placement == Placement::ReplaceAll) {
            m_cursor.setBlockFormat(blockFormat(0));
            m_cursor.setBlockCharFormat(charFormatIndexed(m_document.runs.empty() ? 0 : m_document.runs.front().format));
        }
        std::size_t paragraph = 0;
        std::size_t picture = 0;
        expectParagraphFrom(0);
        std::optional<tables::TableWriter> tables;
        if (!m_document.tables.empty())
            tables.emplace(m_document);
        if (tables && tables->empty())
            tables.reset();
        if (tables && tables->startParagraph(m_cursor, 0, placement == Placement::ReplaceAll))
            m_cursor.setBlockFormat(blockFormat(0));
        for (std::size_t runIndex = 0; runIndex < m_document.runs.size(); ++runIndex) {
            const std::size_t start = std::min(m_document.runs[runIndex].start, text.size());
            const std::size_t end = runIndex + 1 < m_document.runs.size()
                ? std::min(m_document.runs[runIndex + 1].start, text.size())
                : text.size();
            if (start >= end)
                continue;
            const QTextCharFormat& runFormat = charFormatIndexed(m_document.runs[runIndex].format);
            const bool hidden = isHidden(m_document.runs[runIndex].format);
            reportProgress(start);
            // The marks of notes cut the run where they start and end.
            for (std::size_t pieceStart = start, pieceEnd = end; pieceStart < end; pieceStart = pieceEnd) {
                pieceEnd = end;
                const QTextCharFormat* pieceFormat = &runFormat;
                if (m_mark < m_marks.size()) [[unlikely]] {
                    while (m_mark < m_marks.size() && m_marks[m_mark].end <= pieceStart)
                        ++m_mark;
                    if (m_mark < m_marks.size() && m_marks[m_mark].start <= pieceStart) {
                        pieceEnd = std::min(end, m_marks[m_mark].end);
                        m_markFormat = runFormat;
                        m_markFormat.setProperty(kNoteProperty, m_marks[m_mark].value);
                        pieceFormat = &m_markFormat;
                    } else if (m_mark < m_marks.size()) {
                        pieceEnd = std::min(end, m_marks[m_mark].start);
                    }
                }
                insertStretch(pieceStart, pieceEnd, *pieceFormat, hidden, placement, tail, paragraph, picture, tables);
            }
        }
        attachHiddenAfter();
        if (tables)
            tables->finish(m_cursor, placement == Placement::ReplaceAll);
    }

private:
    void insertStretch(std::size_t start, std::size_t end, const QTextCharFormat& format, bool hidden,
                       Placement placement, const QTextBlockFormat& tail, std::size_t& paragraph,
                       std::size_t& picture, std::optional<tables::TableWriter>& tables)
    {
        const std::u16string& text = m_document.text;
        std::size_t pending = start;
        for (std::size_t position = start; position < end; ++position) {
            const char16_t character = text[position];
            if (!isSpecial(character))
                continue;
            if (position > pending)
                put(std::u16string_view(text).substr(pending, position - pending), format, hidden);
            pending = position + 1;
            if (character == rtf::kParagraphEnd) {
                attachHiddenAfter();
                ++paragraph;
                reportProgress(position);
                if (tables && placement == Placement::AtCursor)
                    m_cursor.setBlockFormat(blockFormat(paragraph - 1));
                bool fresh = false;
                if (tables && tables->endParagraph(m_cursor, paragraph - 1)) {
                    // The cursor went on to the next cell, or past the table.
                    // The character before the block is the cell's or the table's own: the format
                    // of the paragraph mark joins its properties rather than replacing them.
                    m_cursor.setBlockFormat(blockFormat(paragraph));
                    m_cursor.mergeBlockCharFormat(format);
                    fresh = true;
                } else if (tables && tables->startsTable(paragraph)) {
                    // The table that follows ends this paragraph.
                } else if (placement == Placement::ReplaceAll) {
                    m_cursor.insertBlock(blockFormat(paragraph), format);
                } else {
                    m_cursor.setBlockFormat(blockFormat(paragraph - 1));
                    m_cursor.insertBlock(tail, format);
                }
                if (tables && tables->startParagraph(m_cursor, paragraph, fresh))
                    m_cursor.setBlockFormat(blockFormat(paragraph));
                m_line.started();
                expectParagraphFrom(position + 1);
            } else if (character == rtf::kObject) {
                // A picture stays shown, hidden or not.
                if (picture < m_document.pictures.size())
                    m_cursor.insertImage(qtImageFormat(*m_cursor.document(), m_document.pictures[picture++],
                                                       anchored(format)));
                m_line.added(1);
            } else if (character == u'\r' || character == u'\n') {
                put(u"\u2028", format, hidden);
            } else {
                put(u"\uFFFD", format, hidden);
            }
        }
        if (end > pending)
            put(std::u16string_view(text).substr(pending, end - pending), format, hidden);
    }

    // Tells the line writer how long the paragraph that starts at `position` of the text is.
    void expectParagraphFrom(std::size_t position)
    {
        const std::u16string& text = m_document.text;
        const std::size_t end = text.find(rtf::kParagraphEnd, position);
        m_line.expect((end == std::u16string::npos ? text.size() : end) - std::min(position, text.size()));
    }

    bool isHidden(std::uint32_t index) const
    {
        return index < m_document.charFormats.size() && m_document.charFormats[index].hidden;
    }

    // Text in `format`; hidden text waits for the character it goes with (see RichTextLooks.h).
    void put(std::u16string_view text, const QTextCharFormat& format, bool hidden)
    {
        if (text.empty())
            return;
        if (hidden) {
            RichTextLooks::appendHidden(
                m_hidden, QStringView(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())), format);
            return;
        }
        if (!m_hidden.isEmpty()) {
            const std::size_t first = text.size() > 1 && QChar::isHighSurrogate(text[0]) ? 2 : 1;
            m_line.insert(text.substr(0, first), anchored(format));
            text.remove_prefix(first);
        }
        m_line.insert(text, format);
    }

    // `format` with the hidden text waiting, which goes before the character inserted in it.
    QTextCharFormat anchored(const QTextCharFormat& format)
    {
        if (m_hidden.isEmpty())
            return format;
        QTextCharFormat result = format;
        result.setProperty(RichTextLooks::kHiddenBeforeProperty, m_hidden);
        m_hidden.clear();
        return result;
    }

    // Hidden text that no character of its paragraph follows goes after the last one, or
    // with the paragraph's start when it has none.
    void attachHiddenAfter()
    {
        if (m_hidden.isEmpty())
            return;
        QTextCharFormat carrier;
        carrier.setProperty(RichTextLooks::kHiddenAfterProperty, m_hidden);
        m_hidden.clear();
        if (m_cursor.positionInBlock() > 0) {
            QTextCursor last = m_cursor;
            last.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            last.mergeCharFormat(carrier);
        } else {
            m_cursor.mergeBlockCharFormat(carrier);
        }
    }

    const QTextCharFormat& charFormatIndexed(std::uint32_t index)
    {
        if (index >= m_charFormats.size())
            index = 0;
        std::optional<QTextCharFormat>& slot = m_charFormats[index];
        if (!slot) {
            const rtf::CharFormat& model =
                index < m_document.charFormats.size() ? m_document.charFormats[index] : rtf::CharFormat();
            slot = m_formatsMade.make(model);
        }
        return *slot;
    }

    const QTextBlockFormat& blockFormat(std::size_t paragraph)
    {
        std::uint32_t index = paragraph < m_document.paragraphs.size() ? m_document.paragraphs[paragraph] : 0;
        if (index >= m_blockFormats.size())
            index = 0;
        std::optional<QTextBlockFormat>& slot = m_blockFormats[index];
        if (!slot)
            slot = qtBlockFormat(index < m_document.paragraphFormats.size() ? m_document.paragraphFormats[index]
                                                                            : rtf::ParagraphFormat());
        return *slot;
    }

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

public:
    /// Told now and then how far into the model's text the filling has come.
    std::function<void(std::size_t)> progress;

private:
    void reportProgress(std::size_t position)
    {
        if (progress && ++m_steps % 2048 == 0)
            progress(position);
    }
    std::size_t m_steps = 0;
};

// Qt's formats as the model's, resolved against the document's default font; kept per
// Qt format index for the same reason as above.
class Extractor {
public:
    Extractor(const QTextDocument& source, rtf::Document& result)
        : m_source(source)
        , m_base(source.defaultFont())
        , m_result(result)
        , m_builder(result)
        , m_lists(source, result)
    {
    }

    void run(int start, int end)
    {
        // The text is at most as long as the stretch: written in place, it grows without copies.
        m_builder.reserveText(std::size_t(end - start));
        std::optional<tables::TableReader> tables;
        if (!m_source.rootFrame()->childFrames().isEmpty())
            tables.emplace(m_source, start, end);
        if (tables && tables->empty())
            tables.reset();
        std::size_t paragraph = 0;
        bool firstBlock = true;
        for (QTextBlock block = m_source.findBlock(start); block.isValid() && block.position() <= end;
             block = block.next()) {
            if (tables && tables::isTableEdge(block))
                continue;
            if (!firstBlock) {
                // The separator before this block ends the previous paragraph; it carries this block's char format.
                if (block.position() - 1 >= end)
                    break;
                const QTextCharFormat separator = block.charFormat();
                if (!separator.hasProperty(kSoftBreakProperty)) {
                    m_builder.setCharFormatIndex(modelCharFormat(block.charFormatIndex(), [&] { return separator; }));
                    m_builder.endParagraph();
                    ++paragraph;
                    // Cells merged away in Qt's table keep an empty paragraph each in the model.
                    for (std::size_t count = tables ? tables->placeholdersBefore(block) : 0; count > 0; --count) {
                        m_builder.setParagraphFormat(rtf::ParagraphFormat());
                        tables->placeholder(paragraph);
                        m_builder.endParagraph();
                        ++paragraph;
                    }
                    m_builder.setParagraphFormat(paragraphFormat(block.blockFormatIndex(), block.blockFormat()));
                }
            } else {
                m_builder.setParagraphFormat(paragraphFormat(block.blockFormatIndex(), block.blockFormat()));
            }
            if (tables)
                tables->blockStarts(block, paragraph);
            firstBlock = false;
            if (block.position() >= start
                && (hiddenFlags(block.charFormatIndex(), [&] { return block.charFormat(); }) & kHiddenAfter) != 0)
                [[unlikely]] {
                appendHidden(block.charFormat().property(RichTextLooks::kHiddenAfterProperty));
            }
            const QString text = block.text();
            // Fragments follow each other without gaps; counting beats asking each for its position.
            int fragmentStart = block.position();
            for (auto fragments = block.begin(); !fragments.atEnd(); ++fragments) {
                const QTextFragment fragment = fragments.fragment();
                const int fragmentEnd = fragmentStart + fragment.length();
                const int from = std::max(fragmentStart, start);
                const int to = std::min(fragmentEnd, end);
                fragmentStart = fragmentEnd;
                if (from >= to)
                    continue;
                appendFragment(fragment, QStringView(text).mid(from - block.position(), to - from),
                               from == fragmentEnd - fragment.length(), to == fragmentEnd);
            }
        }
        m_builder.finish();
        if (tables)
            m_result.tables = tables->finish();
    }

    /// The stretches of the text that carry a note's property, in order.
    const std::vector<parts::Mark>& marks() const { return m_marks; }

private:
    // The value of the note property of Qt's format `index`, looked up once per format.
    int noteOf(int index, const QTextFragment& fragment)
    {
        if (index < 0)
            return fragment.charFormat().intProperty(kNoteProperty);
        const auto slot = static_cast<std::size_t>(index);
        if (slot >= m_noteOfFormat.size())
            m_noteOfFormat.resize(slot + 1, kUnknownNote);
        if (m_noteOfFormat[slot] == kUnknownNote)
            m_noteOfFormat[slot] = fragment.charFormat().intProperty(kNoteProperty);
        return m_noteOfFormat[slot];
    }

    // `first` and `last`: the text starts and ends where the fragment does, so that hidden text
    // it carries before or after it is part of the stretch.
    void appendFragment(const QTextFragment& fragment, QStringView text, bool first, bool last)
    {
        const int formatIndex = fragment.charFormatIndex();
        const std::uint8_t hidden = hiddenFlags(formatIndex, [&] { return fragment.charFormat(); });
        if ((hidden & kHiddenBefore) != 0 && first) [[unlikely]]
            appendHidden(fragment.charFormat().property(RichTextLooks::kHiddenBeforeProperty));
        if (const int note = noteOf(formatIndex, fragment); note != 0) [[unlikely]] {
            const std::size_t start = m_builder.length();
            m_marks.push_back(parts::Mark{start, start + static_cast<std::size_t>(text.size()), note});
        }
        m_builder.setCharFormatIndex(modelCharFormat(formatIndex, [&] { return fragment.charFormat(); }));
        if ((hidden & kHiddenAfter) != 0 && last) [[unlikely]] {
            appendShown(fragment, text);
            appendHidden(fragment.charFormat().property(RichTextLooks::kHiddenAfterProperty));
            return;
        }
        appendShown(fragment, text);
    }

    // Which hidden text a Qt format carries, kept per format index as the model's formats are.
    static constexpr std::uint8_t kHiddenKnown = 1;
    static constexpr std::uint8_t kHiddenBefore = 2;
    static constexpr std::uint8_t kHiddenAfter = 4;
    template <typename Format>
    std::uint8_t hiddenFlags(int index, const Format& format)
    {
        const auto flagsOf = [&format] {
            const QTextCharFormat found = format();
            return static_cast<std::uint8_t>(
                kHiddenKnown | (found.hasProperty(RichTextLooks::kHiddenBeforeProperty) ? kHiddenBefore : 0)
                | (found.hasProperty(RichTextLooks::kHiddenAfterProperty) ? kHiddenAfter : 0));
        };
        if (index < 0)
            return flagsOf();
        const auto slot = static_cast<std::size_t>(index);
        if (slot >= m_hiddenFlags.size())
            m_hiddenFlags.resize(slot + 1, 0);
        std::uint8_t& flags = m_hiddenFlags[slot];
        if (flags == 0)
            flags = flagsOf();
        return flags;
    }

    // The pieces of hidden text of a hidden-text property, in their own formats; the format in
    // force before them is in force again after them.
    void appendHidden(const QVariant& property)
    {
        const std::uint32_t before = m_builder.charFormatIndex();
        const QVariantList pieces = property.toList();
        for (qsizetype index = 0; index + 1 < pieces.size(); index += 2) {
            QString text = pieces[index].toString();
            // Only text can hide: structure stays in the document.
            text.remove(QChar(rtf::kParagraphEnd));
            text.remove(QChar::ObjectReplacementCharacter);
            const QTextCharFormat format = pieces[index + 1].value<QTextFormat>().toCharFormat();
            rtf::CharFormat model = charFormatOf(format);
            model.hidden = true;
            m_builder.setCharFormatIndex(m_builder.internCharFormat(model));
            appendText(text);
        }
        m_builder.setCharFormatIndex(before);
    }

    void appendShown(const QTextFragment& fragment, QStringView text)
    {
        qsizetype pending = 0;
        for (qsizetype position = 0; position < text.size(); ++position) {
            if (text[position] != QChar::ObjectReplacementCharacter)
                continue;
            appendText(text.mid(pending, position - pending));
            pending = position + 1;
            // An object that is no picture has nothing a document file could hold.
            if (std::optional<rtf::Picture> picture = pictureOf(fragment.charFormat()))
                m_builder.appendPicture(std::move(*picture));
        }
        appendText(text.mid(pending));
    }

    void appendText(QStringView text)
    {
        if (!text.isEmpty())
            m_builder.appendText(
                std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    }

    std::optional<rtf::Picture> pictureOf(const QTextCharFormat& format) const
    {
        if (!format.isImageFormat())
            return std::nullopt;
        const QTextImageFormat image = format.toImageFormat();
        rtf::Picture picture;
        const QVariant original = image.property(kPictureBytesProperty);
        QSize natural;
        if (const std::shared_ptr<const rtf::Picture> model = RichTextPictures::modelOf(image)) {
            // The picture as it came, at the size it is shown now.
            picture = *model;
            const QByteArray bytes = original.toByteArray();
            picture.data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            const auto twipsOf = [](double shown, int twips) {
                return shown > 0 && std::abs(shown - pixelsFromTwips(twips)) > 0.01 ? twipsFromPixels(shown) : twips;
            };
            picture.widthTwips = twipsOf(image.width(), model->widthTwips);
            picture.heightTwips = twipsOf(image.height(), model->heightTwips);
            return picture;
        }
        if (std::optional<rtf::Picture> pasted = RichTextPictures::pictureFromDataUrl(image.name())) {
            // A picture pasted from another program's HTML keeps its file's bytes.
            picture = std::move(*pasted);
            natural = QSize(picture.pixelWidth, picture.pixelHeight);
        } else if (original.isValid()) {
            const QByteArray bytes = original.toByteArray();
            picture.data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            picture.format = static_cast<rtf::PictureFormat>(image.intProperty(kPictureKindProperty));
        } else {
            // A picture that came from elsewhere (pasted HTML) is kept as PNG.
            const QVariant resource = m_source.resource(QTextDocument::ImageResource, QUrl(image.name()));
            QImage decoded;
            if (resource.userType() == QMetaType::QImage)
                decoded = resource.value<QImage>();
            else if (resource.userType() == QMetaType::QPixmap)
                decoded = resource.value<QPixmap>().toImage();
            else if (resource.userType() == QMetaType::QByteArray)
                decoded.loadFromData(resource.toByteArray());
            if (decoded.isNull())
                return std::nullopt;
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            decoded.save(&buffer, "PNG");
            picture.data.assign(png.constData(), static_cast<std::size_t>(png.size()));
            picture.format = rtf::PictureFormat::Png;
            natural = decoded.size();
        }
        // Qt marks a size it was not given as -1; a picture kept as it came keeps its unknown size.
        const auto twipsOf = [](double shown, int decoded) {
            return shown > 0 ? twipsFromPixels(shown) : twipsFromPixels(std::max(decoded, 0));
        };
        picture.widthTwips = twipsOf(image.width(), natural.width());
        picture.heightTwips = twipsOf(image.height(), natural.height());
        return picture;
    }

    // `format` gives the Qt format only when it is first met: most fragments share one met before.
    template <typename Format>
    std::uint32_t modelCharFormat(int index, const Format& format)
    {
        if (index < 0)
            return m_builder.internCharFormat(charFormatOf(format()));
        const auto slot = static_cast<std::size_t>(index);
        if (slot >= m_charFormats.size())
            m_charFormats.resize(slot + 1);
        if (!m_charFormats[slot])
            m_charFormats[slot] = m_builder.internCharFormat(charFormatOf(format()));
        return *m_charFormats[slot];
    }

    const rtf::ParagraphFormat& paragraphFormat(int index, const QTextBlockFormat& format)
    {
        const auto slot = static_cast<std::size_t>(std::max(index, 0));
        if (slot >= m_paragraphFormats.size())
            m_paragraphFormats.resize(slot + 1);
        if (!m_paragraphFormats[slot]) {
            m_paragraphFormats[slot] = paragraphFormatOf(format);
            m_lists.apply(format, *m_paragraphFormats[slot]);
        }
        return *m_paragraphFormats[slot];
    }

    rtf::CharFormat charFormatOf(const QTextCharFormat& format) const
    {
        rtf::CharFormat result;
        QString face;
        if (format.hasProperty(QTextFormat::FontFamilies))
            face = format.property(QTextFormat::FontFamilies).toStringList().value(0);
        if (face.isEmpty() && format.hasProperty(QTextFormat::FontFamily))
            face = format.stringProperty(QTextFormat::FontFamily);
        if (face.isEmpty())
            face = m_base.families().value(0, m_base.family());
        // A missing face is shown as the one Qt draws it with, and saved as the file named it.
        if (const QString named = format.stringProperty(kMetricsFaceProperty);
            named != face && !named.isEmpty() && FaceStandIns::showsAs(named, face))
            face = named;
        result.fontName = face.toStdString();
        if (format.stringProperty(kMetricsFaceProperty) == face) {
            result.charset = format.intProperty(kCharsetProperty);
            result.pitchAndFamily = format.intProperty(kPitchAndFamilyProperty);
        }

        double points = 0;
        if (format.hasProperty(QTextFormat::FontPointSize))
            points = format.doubleProperty(QTextFormat::FontPointSize);
        else if (format.hasProperty(QTextFormat::FontPixelSize))
            points = std::round(format.intProperty(QTextFormat::FontPixelSize) * kPointsPerPixel);
        else if (m_base.pointSizeF() > 0)
            points = m_base.pointSizeF();
        else
            // A font given in pixels is the whole point size that gives that height, as Windows counts it.
            points = std::round(m_base.pixelSize() * kPointsPerPixel);
        result.halfPoints = std::max(1, static_cast<int>(std::lround(points * 2)));
        if (const int exact = SizeSteps::exactHalfPoints(format, points))
            result.halfPoints = exact;

        result.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold
                                                                  : m_base.bold();
        result.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : m_base.italic();
        result.underline =
            format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline)
            ? format.fontUnderline()
            : m_base.underline();
        result.strikeOut = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : m_base.strikeOut();
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
            const QColor colour = format.foreground().color();
            result.color = {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                            static_cast<std::uint8_t>(colour.blue()), false};
        }
        switch (format.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            result.vertical = rtf::VerticalAlignment::Superscript;
            break;
        case QTextCharFormat::AlignSubScript:
            result.vertical = rtf::VerticalAlignment::Subscript;
            break;
        default:
            break;
        }
        if (format.isAnchor() && !format.anchorHref().isEmpty())
            result.link = format.anchorHref().toStdString();
        RichTextLooks::readCharLooks(format, result);
        return result;
    }

    static rtf::ParagraphFormat paragraphFormatOf(const QTextBlockFormat& format)
    {
        rtf::ParagraphFormat result;
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            result.alignment = rtf::Alignment::Center;
        else if (alignment & Qt::AlignJustify)
            result.alignment = rtf::Alignment::Justify;
        else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
            result.alignment = rtf::Alignment::Right;
        result.leftIndent = twipsFromPixels(format.leftMargin());
        result.rightIndent = twipsFromPixels(format.rightMargin());
        result.firstLineIndent = twipsFromPixels(format.textIndent());
        result.spaceBefore = twipsFromPixels(format.topMargin());
        result.spaceAfter = twipsFromPixels(format.bottomMargin());
        result.pageBreakBefore = format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
        for (const QTextOption::Tab& tab : format.tabPositions()) {
            rtf::TabStop stop;
            stop.position = twipsFromPixels(tab.position);
            switch (tab.type) {
            case QTextOption::LeftTab:
                stop.kind = rtf::TabKind::Left;
                break;
            case QTextOption::CenterTab:
                stop.kind = rtf::TabKind::Center;
                break;
            case QTextOption::RightTab:
                stop.kind = rtf::TabKind::Right;
                break;
            case QTextOption::DelimiterTab:
                stop.kind = rtf::TabKind::Decimal;
                break;
            }
            result.tabs.push_back(stop);
        }
        RichTextLooks::readParagraphLooks(format, result);
        return result;
    }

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

} // namespace

void setFace(QTextCharFormat& format, const QString& face, int charset, int pitchAndFamily,
             FaceStandIns::DocumentFaces* faceStandIns)
{
    format.clearProperty(QTextFormat::FontFamily);
    const QString shown = faceStandIns == nullptr
        ? face
        : faceStandIns->shown(face, styleHintFor(pitchAndFamily), (pitchAndFamily & 3) == kFixedPitch);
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
