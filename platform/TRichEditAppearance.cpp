#include "TRichEdit.h"

#include "Colors.h"
#include "FontUnits.h"
#include "bridge/RichTextBridge.h"
#include "fonts/SizeSteps.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

QColor TRichEdit::Color() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void TRichEdit::setColor(const QColor& color)
{
    if (color.toRgb() == Color())
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color.toRgb());
    setPalette(colours);
    showSelection(hasFocus());
}

QColor TRichEdit::baseFontColor() const
{
    return m_baseFontColor;
}

void TRichEdit::setBaseFontColor(const QColor& color)
{
    if (color == m_baseFontColor)
        return;
    m_baseFontColor = color;
    // Text without a foreground of its own is drawn in the palette's text colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colorToRgb(color));
    setPalette(colours);
    wholeDocument()->setDefaultFont(font());
    showSelection(hasFocus());
}

void TRichEdit::setSelAttributes(const QFont& font, const QColor& color, int charset)
{
    const QString face = font.family();
    const int points = wholePoints(font, logicalDpiY());
    const auto attributed = [&](QTextCharFormat format) {
        if (color.isValid())
            format.setForeground(color.toRgb());
        else
            format.clearForeground();
        RichTextBridge::setFace(format, face, charset, 0);
        format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
        format.setFontItalic(font.italic());
        // Text underlined already keeps its kind of underline.
        if (!font.underline() || !format.hasProperty(QTextFormat::TextUnderlineStyle)
            || format.underlineStyle() == QTextCharFormat::NoUnderline)
            format.setFontUnderline(font.underline());
        format.setFontStrikeOut(font.strikeOut());
        format.clearProperty(QTextFormat::FontPixelSize);
        format.setFontPointSize(points);
        format.clearProperty(SizeSteps::kExactSizeProperty);
        return format;
    };

    QTextCursor cursor = wholeCursor();
    if (!cursor.hasSelection()) {
        setCurrentCharFormat(attributed(currentCharFormat()));
        return;
    }
    // Each stretch keeps what the attributes do not cover, such as an automatic colour's
    // absence of a foreground or a picture's image format.
    struct Piece {
        int start;
        int end;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = wholeDocument()->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to)
                pieces.push_back({from, to, attributed(fragment.charFormat())});
        }
        // A paragraph end carries the format with which the next paragraph starts.
        const int separator = block.position() + block.length() - 1;
        if (separator >= start && separator < end && block.next().isValid())
            pieces.push_back({separator, separator + 1, attributed(block.next().charFormat())});
    }
    QTextCursor editor(wholeDocument());
    editor.beginEditBlock();
    for (const Piece& piece : pieces) {
        editor.setPosition(piece.start);
        editor.setPosition(piece.end, QTextCursor::KeepAnchor);
        editor.setCharFormat(piece.format);
    }
    editor.endEditBlock();
}

void TRichEdit::paintPending()
{
    if (!window()->windowHandle())
        return;
    // Widgets paint when their window receives an update request; delivering one now
    // paints the regions already marked, and nothing when none is.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window(), &request);
}
