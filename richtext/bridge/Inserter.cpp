/*
 * Fills a QTextDocument from the model's text in one forward pass. run() walks the character runs
 * and cuts them at note marks, and insertStretch() splits each piece at special characters into
 * plain text, paragraph ends and pictures. Shown text goes through put() to the line writer, while
 * hidden text gathers in m_hidden until anchored() or attachHiddenAfter() stores it as a property
 * of a neighbouring character or block. The cursor, the waiting hidden text, the mark index and
 * the paragraph and picture counters must advance together, so the order of calls matters.
 */
#include "bridge/Inserter.h"

#include "bridge/RichTextLooks.h"
#include "bridge/RichTextPictures.h"
#include "bridge/Units.h"
#include "fonts/SizeSteps.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

namespace RichTextBridge {

namespace {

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
    // Without tab stops the property stays unset, so the block keeps Qt's default tabs.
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
                // The delimiter is a dot whatever the locale.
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
    // The counter rises before it is read, so the first name ends in 1. Being atomic, it gives no
    // two threads the same number.
    return QStringLiteral("zns-picture:%1").arg(++counter);
}

QTextImageFormat qtImageFormat(QTextDocument& target, const rtf::Picture& picture, const QTextCharFormat& around)
{
    const QString name = newPictureName();
    const QByteArray bytes(picture.data.data(), static_cast<qsizetype>(picture.data.size()));
    // Qt finds the image by the name in its format, so the resource and the format must use the
    // same string.
    target.addResource(QTextDocument::ImageResource, QUrl(name), RichTextPictures::shownResource(picture, bytes));
    QTextImageFormat result;
    // The surrounding format goes in first, so the name, size and picture properties set below win
    // over it. It also brings in any hidden text that anchored() attached.
    result.merge(around);
    result.setName(name);
    // A width or height of zero or less is left unset, and Qt then takes that measure from the
    // image itself.
    if (picture.widthTwips > 0)
        result.setWidth(pixelsFromTwips(picture.widthTwips));
    if (picture.heightTwips > 0)
        result.setHeight(pixelsFromTwips(picture.heightTwips));
    result.setProperty(kPictureBytesProperty, bytes);
    result.setProperty(kPictureKindProperty, static_cast<int>(picture.format));
    // The rest of the picture beside its bytes, which the bytes property holds already.
    rtf::Picture rest = picture;
    rest.data.clear();
    // The model is held through a shared pointer to const, so copies of this format share one
    // object instead of copying it.
    result.setProperty(kPictureModelProperty, QVariant::fromValue(std::make_shared<const rtf::Picture>(std::move(rest))));
    return result;
}

} // namespace

// The format slots start empty and are sized here for good, which keeps the references handed out
// later valid. m_formatsMade receives the address of m_faceStandIns, so that member must stay
// declared before it.
Inserter::Inserter(QTextCursor& cursor, const rtf::Document& document)
    : m_cursor(cursor)
    , m_document(document)
    , m_line(cursor)
    , m_charFormats(document.charFormats.size())
    , m_blockFormats(document.paragraphFormats.size())
    , m_formatsMade(SizeSteps::tooManyLooks(document.charFormats), &m_faceStandIns)
    , m_marks(parts::marksOf(document))
{
}

void Inserter::run(Placement placement)
{
    const std::u16string& text = m_document.text;
    // Taken before anything is written, because the cursor's own block is reformatted at the first
    // paragraph end. insertStretch() gives it to the block that holds the text after a pasted
    // paragraph mark.
    const QTextBlockFormat tail = m_cursor.blockFormat();
    if (placement != Placement::ReplaceAll)
        m_marks.clear();
    if (placement == Placement::ReplaceAll) {
        // The first paragraph goes into the block the cursor already stands in. No insertBlock()
        // call is made for it, so its formats are set directly.
        m_cursor.setBlockFormat(blockFormat(0));
        m_cursor.setBlockCharFormat(charFormatIndexed(m_document.runs.empty() ? 0 : m_document.runs.front().format));
    }
    std::size_t paragraph = 0;
    std::size_t picture = 0;
    expectParagraphFrom(0);
    std::optional<tables::TableWriter> tables;
    if (!m_document.tables.empty())
        tables.emplace(m_document);
    // A writer with nothing to write is dropped, so the later checks need only ask whether
    // `tables` is set.
    if (tables && tables->empty())
        tables.reset();
    if (tables && tables->startParagraph(m_cursor, 0, placement == Placement::ReplaceAll))
        m_cursor.setBlockFormat(blockFormat(0));
    for (std::size_t runIndex = 0; runIndex < m_document.runs.size(); ++runIndex) {
        // A run ends where the next one starts, and both ends are held within the text. With 10
        // characters and runs starting at 0, 4 and 12, the stretches are 0–4 and 4–10, and the
        // third is empty and skipped.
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
            // For a run 0–10 and a mark 3–6 the pieces are 0–3, 3–6 with the note property, and
            // 6–10. Each piece ends after it starts, so the loop always advances.
            pieceEnd = end;
            const QTextCharFormat* pieceFormat = &runFormat;
            if (m_mark < m_marks.size()) [[unlikely]] {
                // Passed marks are never looked at again, which relies on m_marks being in text
                // order. The index outlives the run, so a mark that spans several runs is picked
                // up again in the next.
                while (m_mark < m_marks.size() && m_marks[m_mark].end <= pieceStart)
                    ++m_mark;
                if (m_mark < m_marks.size() && m_marks[m_mark].start <= pieceStart) {
                    pieceEnd = std::min(end, m_marks[m_mark].end);
                    // The copy lives in a member because pieceFormat points to it until
                    // insertStretch() returns.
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
    // Covers hidden text at the very end of the text, where no paragraph mark follows to trigger
    // this. It comes before finish(), while the cursor is still where the last text went.
    attachHiddenAfter();
    if (tables)
        tables->finish(m_cursor, placement == Placement::ReplaceAll);
}

// Ordinary characters are not inserted singly: `pending` marks the first one not yet written, and
// the span goes out when a special character or the end is reached. For "ab\rcd" that means "ab",
// a line separator, then "cd". `paragraph` and `picture` are references because they count across
// stretches; the nth object character takes the nth picture.
void Inserter::insertStretch(std::size_t start, std::size_t end, const QTextCharFormat& format, bool hidden,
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
            // Must run before the cursor leaves the paragraph, since it looks at the character
            // just before the cursor.
            attachHiddenAfter();
            // From here on `paragraph` is the one about to start and `paragraph - 1` the one just
            // ended.
            ++paragraph;
            reportProgress(position);
            // Set now because the two table branches below do not format the ended paragraph, and
            // endParagraph() may move the cursor away from it.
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
                // Pasting "A¶B" into the middle of a paragraph gives A's block the model's format,
                // while B shares a new block with the rest of the old paragraph and keeps that
                // one's format.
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
            // Qt's insertText() turns a line feed into a new block, which would put the paragraph
            // count out; a line separator breaks the line within the block.
            put(u"\u2028", format, hidden);
        } else {
            // Other special characters are replaced one for one, so the text keeps its length.
            put(u"\uFFFD", format, hidden);
        }
    }
    if (end > pending)
        put(std::u16string_view(text).substr(pending, end - pending), format, hidden);
}

// Tells the line writer how long the paragraph that starts at `position` of the text is.
void Inserter::expectParagraphFrom(std::size_t position)
{
    const std::u16string& text = m_document.text;
    // For "ab¶cde" this gives 2 from position 0 and 3 from position 3. Hidden characters and
    // object characters are counted too.
    const std::size_t end = text.find(rtf::kParagraphEnd, position);
    m_line.expect((end == std::u16string::npos ? text.size() : end) - std::min(position, text.size()));
}

bool Inserter::isHidden(std::uint32_t index) const
{
    // An index past the table counts as shown.
    return index < m_document.charFormats.size() && m_document.charFormats[index].hidden;
}

// Text in `format`; hidden text waits for the character it goes with (see RichTextLooks.h).
void Inserter::put(std::u16string_view text, const QTextCharFormat& format, bool hidden)
{
    // Empty text must not get further: it has no first character to carry the waiting hidden text.
    if (text.empty())
        return;
    if (hidden) {
        RichTextLooks::appendHidden(
            m_hidden, QStringView(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())), format);
        return;
    }
    if (!m_hidden.isEmpty()) {
        // Only the first character carries the hidden text; the rest is inserted in the plain
        // format. A surrogate pair counts as one character, so two formats never split it.
        const std::size_t first = text.size() > 1 && QChar::isHighSurrogate(text[0]) ? 2 : 1;
        m_line.insert(text.substr(0, first), anchored(format));
        text.remove_prefix(first);
    }
    m_line.insert(text, format);
}

// `format` with the hidden text waiting, which goes before the character inserted in it.
QTextCharFormat Inserter::anchored(const QTextCharFormat& format)
{
    if (m_hidden.isEmpty())
        return format;
    QTextCharFormat result = format;
    result.setProperty(kHiddenBeforeProperty, m_hidden);
    // Cleared once copied into the format, so the same hidden text is not attached twice.
    m_hidden.clear();
    return result;
}

// Hidden text that no character of its paragraph follows goes after the last one, or
// with the paragraph's start when it has none.
void Inserter::attachHiddenAfter()
{
    if (m_hidden.isEmpty())
        return;
    // Holds this one property only, so merging it leaves the rest of the character's or block's
    // format as it was.
    QTextCharFormat carrier;
    carrier.setProperty(kHiddenAfterProperty, m_hidden);
    m_hidden.clear();
    if (m_cursor.positionInBlock() > 0) {
        // The selection is made on a copy, so m_cursor stays at the insertion point.
        QTextCursor last = m_cursor;
        last.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        last.mergeCharFormat(carrier);
    } else {
        m_cursor.mergeBlockCharFormat(carrier);
    }
}

const QTextCharFormat& Inserter::charFormatIndexed(std::uint32_t index)
{
    if (index >= m_charFormats.size())
        index = 0;
    std::optional<QTextCharFormat>& slot = m_charFormats[index];
    if (!slot) {
        // The conditional yields a temporary copy in either case, which the reference keeps alive
        // until the conversion is done.
        const rtf::CharFormat& model =
            index < m_document.charFormats.size() ? m_document.charFormats[index] : rtf::CharFormat();
        slot = m_formatsMade.make(model);
    }
    return *slot;
}

const QTextBlockFormat& Inserter::blockFormat(std::size_t paragraph)
{
    // Two lookups: the paragraph number gives a format index, and that gives the slot. A paragraph
    // beyond the list, or an index beyond the formats, uses format 0.
    std::uint32_t index = paragraph < m_document.paragraphs.size() ? m_document.paragraphs[paragraph] : 0;
    if (index >= m_blockFormats.size())
        index = 0;
    std::optional<QTextBlockFormat>& slot = m_blockFormats[index];
    if (!slot)
        slot = qtBlockFormat(index < m_document.paragraphFormats.size() ? m_document.paragraphFormats[index]
                                                                        : rtf::ParagraphFormat());
    return *slot;
}

void Inserter::reportProgress(std::size_t position)
{
    // Calls come from non-empty runs and from paragraph ends, and every 2048th is passed on, so a
    // short document may report nothing. Steps are not counted while no callback is set.
    if (progress && ++m_steps % 2048 == 0)
        progress(position);
}

} // namespace RichTextBridge
