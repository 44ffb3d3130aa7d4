/*
 * Turns a stretch of a QTextDocument back into the RTF model. run() walks the blocks and their
 * fragments in document order and feeds a builder, which receives a format before the text or
 * paragraph end it applies to. Conversions are cached by Qt's format index, so each distinct
 * format is worked out once however many fragments share it. Hidden text, which the document
 * carries in format properties, is put back between the visible pieces, and object characters
 * become pictures. A table reader follows along with the paragraph numbers and delivers the tables
 * at the end.
 */
#include "bridge/Extractor.h"

#include "bridge/RichTextLooks.h"
#include "bridge/RichTextPictures.h"
#include "bridge/RichTextTables.h"
#include "bridge/TableReader.h"
#include "bridge/Units.h"
#include "fonts/FaceStandIns.h"
#include "fonts/SizeSteps.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace RichTextBridge {

// The source's default font is kept in m_base because a Qt format may leave properties unset;
// charFormatOf() takes those from it.
Extractor::Extractor(const QTextDocument& source, rtf::Document& result)
    : m_source(source)
    , m_base(source.defaultFont())
    , m_result(result)
    , m_builder(result)
    , m_lists(source, result)
{
}

// The stretch runs from `start` up to but not including `end`, and `start` must not be the
// greater, since the difference is made unsigned. With blocks "ab" at 0 and "cd" at 3, run(0, 3)
// includes the separator at 2 and so ends the first paragraph, while run(0, 2) does not reach the
// second block.
void Extractor::run(int start, int end)
{
    // The text is at most as long as the stretch: written in place, it grows without copies.
    m_builder.reserveText(std::size_t(end - start));
    std::optional<tables::TableReader> tables;
    if (!m_source.rootFrame()->childFrames().isEmpty())
        tables.emplace(m_source, start, end);
    // A reader that found no table in the stretch is dropped, so the loop below need only test
    // whether there is one.
    if (tables && tables->empty())
        tables.reset();
    std::size_t paragraph = 0;
    bool firstBlock = true;
    for (QTextBlock block = m_source.findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        // Skipped before firstBlock changes, so a table's edge neither ends a paragraph nor adds
        // to the count.
        if (tables && tables::isTableEdge(block))
            continue;
        if (!firstBlock) {
            // The separator before this block ends the previous paragraph; it carries this block's char format.
            if (block.position() - 1 >= end)
                break;
            const QTextCharFormat separator = block.charFormat();
            // After a soft break the block continues the same model paragraph: no paragraph end is
            // written, the count stays, and the paragraph format set earlier remains in force.
            if (!separator.hasProperty(kSoftBreakProperty)) {
                // In the model the paragraph end is a character with a format of its own, so the
                // format has to be set before the paragraph is ended.
                m_builder.setCharFormatIndex(modelCharFormat(block.charFormatIndex(), [&] { return separator; }));
                m_builder.endParagraph();
                ++paragraph;
                // Cells merged away in Qt's table keep an empty paragraph each in the model.
                for (std::size_t count = tables ? tables->placeholdersBefore(block) : 0; count > 0; --count) {
                    m_builder.setParagraphFormat(rtf::ParagraphFormat());
                    // The reader is given the placeholder's own number, before the count moves on
                    // to the next paragraph.
                    tables->placeholder(paragraph);
                    m_builder.endParagraph();
                    ++paragraph;
                }
                // Set after the placeholders, which put a plain paragraph format in force for
                // themselves.
                m_builder.setParagraphFormat(paragraphFormat(block.blockFormatIndex(), block.blockFormat()));
            }
        } else {
            m_builder.setParagraphFormat(paragraphFormat(block.blockFormatIndex(), block.blockFormat()));
        }
        // By now the count includes the paragraph ends and placeholders before this block, so it
        // is the number of the model paragraph the block belongs to.
        if (tables)
            tables->blockStarts(block, paragraph);
        firstBlock = false;
        // Hidden text that follows a paragraph separator is carried by this block's character
        // format, and so comes before the block's first fragment. A block that begins before the
        // stretch is left out, as its separator lies outside.
        if (block.position() >= start
            && (hiddenFlags(block.charFormatIndex(), [&] { return block.charFormat(); }) & kHiddenAfter) != 0)
            [[unlikely]] {
            appendHidden(block.charFormat().property(kHiddenAfterProperty));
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
            // Positions in the document become offsets in the block's text. For a fragment from 10
            // to 15 in a block at 10, the stretch 12 to 14 gives mid(2, 2), and neither end
            // touches the fragment's, so hidden text at its ends is left out.
            appendFragment(fragment, QStringView(text).mid(from - block.position(), to - from),
                           from == fragmentEnd - fragment.length(), to == fragmentEnd);
        }
    }
    m_builder.finish();
    if (tables)
        m_result.tables = tables->finish();
}

// The value of the note property of Qt's format `index`, looked up once per format.
int Extractor::noteOf(int index, const QTextFragment& fragment)
{
    // A negative index has no slot in the cache, so the property is read directly.
    if (index < 0)
        return fragment.charFormat().intProperty(kNoteProperty);
    const auto slot = static_cast<std::size_t>(index);
    if (slot >= m_noteOfFormat.size())
        m_noteOfFormat.resize(slot + 1, kUnknownNote);
    // The marker for an unread slot is separate from 0, so formats without a note are remembered
    // too and not looked up again.
    if (m_noteOfFormat[slot] == kUnknownNote)
        m_noteOfFormat[slot] = fragment.charFormat().intProperty(kNoteProperty);
    return m_noteOfFormat[slot];
}

// `first` and `last`: the text starts and ends where the fragment does, so that hidden text
// it carries before or after it is part of the stretch.
void Extractor::appendFragment(const QTextFragment& fragment, QStringView text, bool first, bool last)
{
    const int formatIndex = fragment.charFormatIndex();
    const std::uint8_t hidden = hiddenFlags(formatIndex, [&] { return fragment.charFormat(); });
    if ((hidden & kHiddenBefore) != 0 && first) [[unlikely]]
        appendHidden(fragment.charFormat().property(kHiddenBeforeProperty));
    if (const int note = noteOf(formatIndex, fragment); note != 0) [[unlikely]] {
        // Taken after the hidden text before the fragment has been written, so the mark begins at
        // the shown text.
        const std::size_t start = m_builder.length();
        m_marks.push_back(parts::Mark{start, start + static_cast<std::size_t>(text.size()), note});
    }
    // Set after the hidden text before the fragment, because appendHidden() puts back the format
    // that was in force when it was called.
    m_builder.setCharFormatIndex(modelCharFormat(formatIndex, [&] { return fragment.charFormat(); }));
    if ((hidden & kHiddenAfter) != 0 && last) [[unlikely]] {
        appendShown(fragment, text);
        appendHidden(fragment.charFormat().property(kHiddenAfterProperty));
        return;
    }
    appendShown(fragment, text);
}

template <typename Format>
std::uint8_t Extractor::hiddenFlags(int index, const Format& format)
{
    // kHiddenKnown is part of each answer, so a stored 0 can only mean that the format has not
    // been looked at, even when it carries no hidden text.
    const auto flagsOf = [&format] {
        const QTextCharFormat found = format();
        return static_cast<std::uint8_t>(
            kHiddenKnown | (found.hasProperty(kHiddenBeforeProperty) ? kHiddenBefore : 0)
            | (found.hasProperty(kHiddenAfterProperty) ? kHiddenAfter : 0));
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
void Extractor::appendHidden(const QVariant& property)
{
    const std::uint32_t before = m_builder.charFormatIndex();
    const QVariantList pieces = property.toList();
    // The list alternates text and format. Going in twos and testing index + 1 ignores a last text
    // without a format: five entries give two pieces.
    for (qsizetype index = 0; index + 1 < pieces.size(); index += 2) {
        QString text = pieces[index].toString();
        // Only text can hide: structure stays in the document.
        text.remove(QChar(rtf::kParagraphEnd));
        text.remove(QChar::ObjectReplacementCharacter);
        const QTextCharFormat format = pieces[index + 1].value<QTextFormat>().toCharFormat();
        rtf::CharFormat model = charFormatOf(format);
        // The flag is set on the model's format after the conversion, since it is the property the
        // piece came from that says it is hidden.
        model.hidden = true;
        m_builder.setCharFormatIndex(m_builder.internCharFormat(model));
        appendText(text);
    }
    m_builder.setCharFormatIndex(before);
}

void Extractor::appendShown(const QTextFragment& fragment, QStringView text)
{
    // `pending` is where the text not yet written begins. For "ab", an object and "cd", the object
    // at 2 writes "ab" and sets it to 3, the picture follows, and the call after the loop writes
    // "cd".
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

void Extractor::appendText(QStringView text)
{
    // Two objects in a row, or one at either end, give an empty piece here. QChar and char16_t
    // have the same layout, so the text is handed on without converting it.
    if (!text.isEmpty())
        m_builder.appendText(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

std::optional<rtf::Picture> Extractor::pictureOf(const QTextCharFormat& format) const
{
    // The sources are tried from the most faithful to the least: the model the picture came from,
    // the bytes in a data URL, the bytes kept in the format, and last the decoded image, written
    // anew. Nothing is returned for a format that is no image or a resource that cannot be
    // decoded.
    if (!format.isImageFormat())
        return std::nullopt;
    const QTextImageFormat image = format.toImageFormat();
    rtf::Picture picture;
    const QVariant original = image.property(kPictureBytesProperty);
    QSize natural;
    if (const std::shared_ptr<const rtf::Picture> model = RichTextPictures::modelOf(image)) {
        // The picture as it came, at the size it is shown now.
        picture = *model;
        // The data comes from the format's property and replaces what was copied from the model;
        // the model supplies the remaining fields.
        const QByteArray bytes = original.toByteArray();
        picture.data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The model's size is kept unless the shown one differs by more than a hundredth of a
        // pixel, so that converting to pixels and back does not alter a picture nobody resized. A
        // size of 0 or less counts as not given.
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
        // The natural size stays unset here, which QSize holds as -1 by -1, and ends as 0 below if
        // the format gives no size either.
        const QByteArray bytes = original.toByteArray();
        picture.data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        picture.format = static_cast<rtf::PictureFormat>(image.intProperty(kPictureKindProperty));
    } else {
        // A picture that came from elsewhere (pasted HTML) is kept as PNG.
        const QVariant resource = m_source.resource(QTextDocument::ImageResource, QUrl(image.name()));
        // The document may hold the resource as an image, a pixmap or the bytes of an encoded
        // file; each is brought to a QImage before it is written as PNG.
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
        // The size shown wins over the decoded one: 100 shown for an image 200 wide gives the
        // twips of 100 pixels, and -1 gives those of 200.
        return shown > 0 ? twipsFromPixels(shown) : twipsFromPixels(std::max(decoded, 0));
    };
    picture.widthTwips = twipsOf(image.width(), natural.width());
    picture.heightTwips = twipsOf(image.height(), natural.height());
    return picture;
}

// `format` gives the Qt format only when it is first met: most fragments share one met before.
template <typename Format>
std::uint32_t Extractor::modelCharFormat(int index, const Format& format)
{
    // Without an index there is nothing to cache by, but the builder's interning still gives the
    // format its number in the model.
    if (index < 0)
        return m_builder.internCharFormat(charFormatOf(format()));
    const auto slot = static_cast<std::size_t>(index);
    if (slot >= m_charFormats.size())
        m_charFormats.resize(slot + 1);
    // The slot is an optional because no number is set aside to mean "not converted yet".
    if (!m_charFormats[slot])
        m_charFormats[slot] = m_builder.internCharFormat(charFormatOf(format()));
    return *m_charFormats[slot];
}

const rtf::ParagraphFormat& Extractor::paragraphFormat(int index, const QTextBlockFormat& format)
{
    const auto slot = static_cast<std::size_t>(std::max(index, 0));
    if (slot >= m_paragraphFormats.size())
        m_paragraphFormats.resize(slot + 1);
    if (!m_paragraphFormats[slot]) {
        m_paragraphFormats[slot] = paragraphFormatOf(format);
        // The list properties are added before the result is used, so the cached format is
        // complete and blocks sharing a Qt format share it, list included.
        m_lists.apply(format, *m_paragraphFormats[slot]);
    }
    return *m_paragraphFormats[slot];
}

rtf::CharFormat Extractor::charFormatOf(const QTextCharFormat& format) const
{
    rtf::CharFormat result;
    QString face;
    // The first family of the list counts, then the single family property, then the document's
    // font. value(0) of an empty list is an empty string, which leads on to the next source.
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
    // Charset and pitch were stored for the face named in this property. If the text has been
    // given another face since, they do not describe it, and the model's defaults stay.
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
    // Sizes are rounded to the nearest half point, so 10.5 becomes 21, and never fall below 1.
    result.halfPoints = std::max(1, static_cast<int>(std::lround(points * 2)));
    // Text shown on the scale of SizeSteps gets back its exact size; 0 means that there is none,
    // and the rounded size stands.
    if (const int exact = SizeSteps::exactHalfPoints(format, points))
        result.halfPoints = exact;

    // The model knows only bold or not: DemiBold, 600, and heavier count as bold, while Medium,
    // 500, does not.
    result.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold
                                                              : m_base.bold();
    result.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : m_base.italic();
    // Qt may hold an underline under either property, so both are looked for before falling back
    // on the document's font.
    result.underline =
        format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline)
        ? format.fontUnderline()
        : m_base.underline();
    result.strikeOut = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : m_base.strikeOut();
    // Without a brush no colour is written, and the one a new model format starts with stays. The
    // last value given below marks the colour as not automatic.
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
    // An anchor may be a mere target with a name and no address; that is not a link.
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        result.link = format.anchorHref().toStdString();
    RichTextLooks::readCharLooks(format, result);
    return result;
}

rtf::ParagraphFormat Extractor::paragraphFormatOf(const QTextBlockFormat& format)
{
    rtf::ParagraphFormat result;
    // The mask removes the vertical flags. Left alignment matches none of the branches and keeps
    // the model's default.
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
        // A delimiter tab becomes a decimal one whatever its delimiter, which is not read here.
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
    // Called last, with the result already holding what Qt's own properties give.
    RichTextLooks::readParagraphLooks(format, result);
    return result;
}

} // namespace RichTextBridge
