/*
 * Converts the model's character formats to Qt's by copying a template and writing the varying
 * values over it. make() asks faceTemplate() for the template, which is built by madeTemplate()
 * the first time a face is met and kept in a map. Templates are keyed by the face and by whether
 * the format is coloured or raised or lowered, so a copy has no property that its format lacks.
 */
#include "bridge/CharFormatMaker.h"

#include "bridge/RichTextBridge.h"
#include "bridge/RichTextLooks.h"
#include "fonts/SizeSteps.h"

#include <QColor>

namespace RichTextBridge {

namespace {

// Windows LOGFONT lfPitchAndFamily.
constexpr int kFixedPitch = 1;
// The families are numbers in the high four bits, not flags: 0x30 is Modern, not Roman and Swiss
// together. They have to be compared whole.
constexpr int kFamilyRoman = 0x10;
constexpr int kFamilySwiss = 0x20;
constexpr int kFamilyModern = 0x30;
constexpr int kFamilyScript = 0x40;
constexpr int kFamilyDecorative = 0x50;

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QFont::StyleHint styleHintFor(int pitchAndFamily)
{
    // The mask drops the pitch in the low bits: 0x31 becomes 0x30 and gives TypeWriter.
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

bool isFixedPitch(int pitchAndFamily)
{
    // The two lowest bits hold the pitch, so 0x31 is fixed and 0x32 is not.
    return (pitchAndFamily & 3) == kFixedPitch;
}

CharFormatMaker::CharFormatMaker(bool onScale, FaceStandIns::DocumentFaces* faceStandIns)
    : m_onScale(onScale)
    , m_faceStandIns(faceStandIns)
{
}

QTextCharFormat CharFormatMaker::make(const rtf::CharFormat& format)
{
    QTextCharFormat result = faceTemplate(format);
    // Half points keep sizes such as 10.5, stored as 21. On the scale the size shown may differ,
    // so the exact one is stored beside it further down.
    result.setFontPointSize(m_onScale ? SizeSteps::shownPoints(format.halfPoints) : format.halfPoints / 2.0);
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.italic);
    result.setFontUnderline(format.underline);
    result.setFontStrikeOut(format.strikeOut);
    if (m_onScale)
        result.setProperty(SizeSteps::kExactSizeProperty, SizeSteps::exactSizeValue(format.halfPoints));
    // An automatic colour leaves the foreground unset, so that the text follows the palette of the
    // view.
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

const QTextCharFormat& CharFormatMaker::faceTemplate(const rtf::CharFormat& format)
{
    // Runs of one face follow each other: the last face is looked at before the others.
    const bool coloured = !format.color.automatic;
    // The numbers are compared before the name, so that most changes of face are found without
    // comparing strings.
    if (m_last && m_last->first.charset == format.charset && m_last->first.pitchAndFamily == format.pitchAndFamily
        && m_last->first.vertical == format.vertical && m_last->first.coloured == coloured
        && m_last->first.name == format.fontName.str())
        return m_last->second;
    Face face {format.fontName.str(), format.charset, format.pitchAndFamily, format.vertical, coloured};
    auto found = m_templates.find(face);
    if (found == m_templates.end())
        found = m_templates.emplace(face, madeTemplate(format)).first;
    // The map's elements stay where they are when it grows, so this pointer and the returned
    // reference remain valid as further faces are added.
    m_last = &*found;
    return found->second;
}

QTextCharFormat CharFormatMaker::madeTemplate(const rtf::CharFormat& format)
{
    QTextCharFormat result;
    if (!format.fontName.empty()) {
        setFace(result, fromUtf8(format.fontName), format.charset, format.pitchAndFamily, m_faceStandIns);
        // A face this system lacks is replaced by one of the same kind. A hint is set only
        // where the file names a kind: every font property set costs the layout a font lookup.
        if (const QFont::StyleHint hint = styleHintFor(format.pitchAndFamily); hint != QFont::AnyStyle)
            result.setFontStyleHint(hint);
        if (isFixedPitch(format.pitchAndFamily))
            result.setFontFixedPitch(true);
    }
    // The values from here on only reserve their properties; make() writes the real ones over
    // them. A property set there but not here would make each copy's list grow again.
    result.setFontPointSize(12);
    result.setFontWeight(QFont::Normal);
    result.setFontItalic(false);
    result.setFontUnderline(false);
    result.setFontStrikeOut(false);
    if (m_onScale)
        result.setProperty(SizeSteps::kExactSizeProperty, SizeSteps::exactSizeValue(0));
    // Black is a placeholder as well. Only coloured formats start from this template, so it does
    // not reach text of automatic colour.
    if (!format.color.automatic)
        result.setForeground(QColor(Qt::black));
    if (format.vertical == rtf::VerticalAlignment::Superscript)
        result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (format.vertical == rtf::VerticalAlignment::Subscript)
        result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return result;
}

} // namespace RichTextBridge
