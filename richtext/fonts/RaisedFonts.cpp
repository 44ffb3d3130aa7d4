#include "fonts/RaisedFonts.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFragment>

void RaisedFonts::keep(const QTextBlock& block)
{
    const QTextDocument* document = block.document();
    if (document != m_document) {
        m_document = document;
        m_formats.clear();
        m_fonts.clear();
    }
    for (auto fragments = block.begin(); !fragments.atEnd(); ++fragments) {
        const QTextFragment fragment = fragments.fragment();
        const int index = fragment.charFormatIndex();
        if (m_formats.contains(index))
            continue;
        m_formats.insert(index);
        const QTextCharFormat format = fragment.charFormat();
        const QTextCharFormat::VerticalAlignment vertical = format.verticalAlignment();
        if (vertical != QTextCharFormat::AlignSuperScript && vertical != QTextCharFormat::AlignSubScript)
            continue;
        // The font as Qt's text engine makes it: the format's own, at two thirds of its whole size
        // (QtAssumptionsTest: "Qt draws raised and lowered text in its font at two thirds").
        // (Qt leaves a font whose two thirds would be no size at all as it is: the format holds that one.)
        QFont font = format.font();
        const bool inPoints = font.pointSize() != -1;
        const int scaled = (inPoints ? font.pointSize() : font.pixelSize()) * 2 / 3;
        if (scaled <= 0)
            continue;
        if (inPoints)
            font.setPointSize(scaled);
        else
            font.setPixelSize(scaled);
        const QString key = font.key();
        if (m_fonts.contains(key))
            continue;
        if (m_fonts.size() >= kMostFonts) {
            m_fonts.clear();
            m_formats.clear();
            m_formats.insert(index);
        }
        // Loading its engine into the font held keeps the engine while the font is held.
        QFontMetricsF(*m_fonts.insert(key, font)).height();
    }
}
