/*
 * Translates between the model's character and paragraph formats and Qt's, in pairs of apply and
 * read functions. Where Qt's own attribute is coarser than the model's value, the apply side sets
 * the attribute for display and stores the exact value in a custom property; the read side
 * combines the two. The apply functions mostly write only what differs from the default, and the
 * read functions mostly leave a field alone when Qt's format says nothing about it. The default
 * tab stop and hidden text are kept through properties too.
 */
#include "bridge/RichTextLooks.h"

#include "bridge/Units.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace RichTextLooks {

namespace {

using RichTextBridge::pixelsFromTwips;
using RichTextBridge::twipsFromPixels;

// Set on a document given its default tab stops from a file: the width it was given, in twips.
constexpr const char* kDefaultTabMark = "zns-default-tab";

// The widest letter spacing and the highest raise a file can give, as the reader keeps them.
constexpr int kMaxLetterSpacing = 31680;
constexpr int kMaxRaise = 3276;

// A single line in \slmult's units.
constexpr int kSingleLine = 240;

// Weight and doubling are lost here. readCharLooks runs the same mapping again to test a stored
// kind, so both directions depend on this table.
QTextCharFormat::UnderlineStyle nearestUnderline(rtf::UnderlineStyle style)
{
    using Qt = QTextCharFormat;
    switch (style) {
    case rtf::UnderlineStyle::Dotted:
    case rtf::UnderlineStyle::ThickDotted:
        return Qt::DotLine;
    case rtf::UnderlineStyle::Dash:
    case rtf::UnderlineStyle::LongDash:
    case rtf::UnderlineStyle::ThickDash:
    case rtf::UnderlineStyle::ThickLongDash:
        return Qt::DashUnderline;
    case rtf::UnderlineStyle::DashDot:
    case rtf::UnderlineStyle::ThickDashDot:
        return Qt::DashDotLine;
    case rtf::UnderlineStyle::DashDotDot:
    case rtf::UnderlineStyle::ThickDashDotDot:
        return Qt::DashDotDotLine;
    case rtf::UnderlineStyle::Wave:
    case rtf::UnderlineStyle::HeavyWave:
    case rtf::UnderlineStyle::DoubleWave:
        return Qt::WaveUnderline;
    // Qt has nothing closer for these, so they end up at the plain line below.
    case rtf::UnderlineStyle::Single:
    case rtf::UnderlineStyle::Words:
    case rtf::UnderlineStyle::Double:
    case rtf::UnderlineStyle::Thick:
        break;
    }
    return Qt::SingleUnderline;
}

// The model's kind for a Qt style that no kind of ours stands behind: pasted or set by the user.
rtf::UnderlineStyle underlineOf(QTextCharFormat::UnderlineStyle style)
{
    // Picks the plain kind of each group, one that nearestUnderline maps back to the same Qt
    // style.
    switch (style) {
    case QTextCharFormat::DotLine: return rtf::UnderlineStyle::Dotted;
    case QTextCharFormat::DashUnderline: return rtf::UnderlineStyle::Dash;
    case QTextCharFormat::DashDotLine: return rtf::UnderlineStyle::DashDot;
    case QTextCharFormat::DashDotDotLine: return rtf::UnderlineStyle::DashDotDot;
    case QTextCharFormat::WaveUnderline: return rtf::UnderlineStyle::Wave;
    default: return rtf::UnderlineStyle::Single;
    }
}

// Alpha is dropped: a translucent colour becomes its opaque red, green and blue.
rtf::Color modelColor(const QColor& color)
{
    return rtf::Color{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                      static_cast<std::uint8_t>(color.blue()), false};
}

} // namespace

void applyCharLooks(QTextCharFormat& result, const rtf::CharFormat& format)
{
    if (format.underline && format.underlineStyle != rtf::UnderlineStyle::Single) {
        result.setUnderlineStyle(nearestUnderline(format.underlineStyle));
        // Thick and Double, for instance, both show as a single line; only this property tells
        // them apart on reading.
        result.setProperty(kUnderlineKindProperty, static_cast<int>(format.underlineStyle));
    }
    // Highlight and shading look the same to Qt, one background brush, so the kind travels
    // separately.
    if (format.backgroundKind != rtf::BackgroundKind::None) {
        result.setBackground(QColor(format.background.red, format.background.green, format.background.blue));
        result.setProperty(kBackgroundKindProperty, static_cast<int>(format.backgroundKind));
    }
    if (format.capitals != rtf::Capitals::None)
        result.setFontCapitalization(format.capitals == rtf::Capitals::AllCapitals ? QFont::AllUppercase
                                                                                   : QFont::SmallCaps);
    // The type has to be set as well: Qt otherwise takes the number as a percentage.
    if (format.letterSpacing != 0) {
        result.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        result.setFontLetterSpacing(pixelsFromTwips(format.letterSpacing));
    }
    // An offset of 6 on text of 24 half-points gives 100 * 6 / 24 = 25 percent. The lower bound of
    // 1 avoids dividing by a size of zero.
    if (format.baselineOffset != 0) {
        // Qt raises text by a share of its own height; the file by a distance.
        result.setBaselineOffset(100.0 * format.baselineOffset / std::max(format.halfPoints, 1));
        result.setProperty(kBaselineOffsetProperty, static_cast<int>(format.baselineOffset));
    }
    if (format.hidden)
        result.setProperty(kHiddenProperty, true);
    if (!format.underlineColor.automatic)
        result.setUnderlineColor(QColor(format.underlineColor.red, format.underlineColor.green, format.underlineColor.blue));
}

void readCharLooks(const QTextCharFormat& format, rtf::CharFormat& result)
{
    if (format.hasProperty(QTextFormat::TextUnderlineStyle)) {
        const QTextCharFormat::UnderlineStyle shown = format.underlineStyle();
        result.underline = shown != QTextCharFormat::NoUnderline;
        result.underlineStyle = rtf::UnderlineStyle::Single;
        if (result.underline) {
            // A missing property reads as 0, which would pass the range check, hence hasProperty.
            // The stored kind counts only while it still maps to the style shown: with Thick
            // stored and the style since changed to a wave, the mapping gives a single line, so
            // the result is Wave.
            const int kind = format.intProperty(kUnderlineKindProperty);
            const bool kept = format.hasProperty(kUnderlineKindProperty) && kind >= 0 && kind < rtf::kUnderlineStyles
                && nearestUnderline(static_cast<rtf::UnderlineStyle>(kind)) == shown;
            result.underlineStyle = kept ? static_cast<rtf::UnderlineStyle>(kind) : underlineOf(shown);
        }
    }
    // A brush without a stored Highlight kind, such as a pasted background, reads as shading.
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
        result.background = modelColor(format.background().color());
        result.backgroundKind = format.intProperty(kBackgroundKindProperty) == int(rtf::BackgroundKind::Highlight)
            ? rtf::BackgroundKind::Highlight
            : rtf::BackgroundKind::Shading;
    }
    switch (format.fontCapitalization()) {
    case QFont::AllUppercase: result.capitals = rtf::Capitals::AllCapitals; break;
    case QFont::SmallCaps: result.capitals = rtf::Capitals::SmallCapitals; break;
    default: break;
    }
    // Percentage spacing is no distance and is passed over. Clamping comes before the cast so that
    // a huge value cannot wrap in 16 bits.
    if (format.hasProperty(QTextFormat::FontLetterSpacing) && format.fontLetterSpacingType() == QFont::AbsoluteSpacing)
        result.letterSpacing = static_cast<std::int16_t>(
            std::clamp(twipsFromPixels(format.fontLetterSpacing()), -kMaxLetterSpacing, kMaxLetterSpacing));
    // The stored distance wins over the share, so it survives a change of font size. Without one,
    // the share is turned back using halfPoints: 25 percent of 24 gives 6.
    if (const double share = format.baselineOffset(); share != 0) {
        const int kept = format.intProperty(kBaselineOffsetProperty);
        const int offset = kept != 0 ? kept : static_cast<int>(std::lround(share * result.halfPoints / 100.0));
        result.baselineOffset = static_cast<std::int16_t>(std::clamp(offset, -kMaxRaise, kMaxRaise));
    }
    result.hidden = format.boolProperty(kHiddenProperty);
    if (format.hasProperty(QTextFormat::TextUnderlineColor) && format.underlineColor().isValid())
        result.underlineColor = modelColor(format.underlineColor());
}

void applyParagraphLooks(QTextBlockFormat& result, const rtf::ParagraphFormat& format)
{
    // The sign and flag choose the rule: a positive multiple is proportional (360 gives 150
    // percent), another positive value is a minimum, a negative one an exact height. Zero leaves
    // Qt's default.
    if (format.lineSpacing > 0 && format.lineMultiple)
        result.setLineHeight(100.0 * format.lineSpacing / kSingleLine, QTextBlockFormat::ProportionalHeight);
    else if (format.lineSpacing > 0)
        result.setLineHeight(pixelsFromTwips(format.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (format.lineSpacing < 0)
        result.setLineHeight(pixelsFromTwips(-format.lineSpacing), QTextBlockFormat::FixedHeight);
    if (!format.shading.automatic)
        result.setBackground(QColor(format.shading.red, format.shading.green, format.shading.blue));
    if (format.contextualSpacing)
        result.setProperty(kContextualSpacingProperty, true);
}

void readParagraphLooks(const QTextBlockFormat& format, rtf::ParagraphFormat& result)
{
    result.contextualSpacing = format.boolProperty(kContextualSpacingProperty);
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // The inverse of applyParagraphLooks: 150 percent gives 360. A height that rounds to 0
        // counts as no spacing, so the flag stays off.
        result.lineSpacing = static_cast<int>(std::lround(format.lineHeight() * kSingleLine / 100.0));
        result.lineMultiple = result.lineSpacing != 0;
        break;
    case QTextBlockFormat::MinimumHeight:
        result.lineSpacing = twipsFromPixels(format.lineHeight());
        break;
    case QTextBlockFormat::FixedHeight:
        // The minus sign is what marks an exact height in the model.
        result.lineSpacing = -twipsFromPixels(format.lineHeight());
        break;
    default:
        break;
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        result.shading = modelColor(format.background().color());
}

void setDefaultTab(QTextDocument& document, int twips)
{
    // Changing a copy of the current option keeps its other settings, such as wrapping and
    // alignment.
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(pixelsFromTwips(twips));
    document.setDefaultTextOption(option);
    // Kept in twips so that defaultTab returns the exact number, with no rounding through pixels.
    document.setProperty(kDefaultTabMark, twips);
}

int defaultTab(const QTextDocument& document)
{
    // A document that was never given a width from a file keeps the usual one.
    const int twips = document.property(kDefaultTabMark).toInt();
    // An absent property converts to 0 and takes the model's default, as does a negative width.
    return twips > 0 ? twips : rtf::Document().defaultTab;
}

void appendHidden(QVariantList& pieces, QStringView text, const QTextCharFormat& format)
{
    // The list is flat, text then format for each piece, so entries must be added and read in
    // twos.
    pieces.append(text.toString());
    pieces.append(QVariant::fromValue(QTextFormat(format)));
}

bool hasHiddenText(const QTextCharFormat& format)
{
    // Tests presence, not value, whereas readCharLooks reads the value of kHiddenProperty.
    return format.hasProperty(kHiddenBeforeProperty) || format.hasProperty(kHiddenAfterProperty)
        || format.hasProperty(kHiddenProperty);
}

QTextCharFormat withoutHiddenText(QTextCharFormat format)
{
    // Clears the same three properties hasHiddenText looks for; the other looks stay. The argument
    // is a copy, so the caller's format is unchanged.
    format.clearProperty(kHiddenBeforeProperty);
    format.clearProperty(kHiddenAfterProperty);
    format.clearProperty(kHiddenProperty);
    return format;
}

} // namespace RichTextLooks
