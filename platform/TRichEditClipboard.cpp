#include "TRichEdit.h"

#include "RichTextBridge.h"
#include "Rtf.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <array>

namespace {

// The names under which Linux programs exchange rich text: LibreOffice offers and
// takes text/rtf and text/richtext, AbiWord application/rtf.
constexpr std::array kRtfFormats = {"text/rtf", "text/richtext", "application/rtf"};

bool hasRtf(const QMimeData* source)
{
    for (const char* format : kRtfFormats)
        if (source->hasFormat(QLatin1String(format)))
            return true;
    return false;
}

// The first RTF on offer that our reader takes as RTF and that holds something.
std::optional<rtf::Document> rtfFrom(const QMimeData* source)
{
    for (const char* format : kRtfFormats) {
        if (!source->hasFormat(QLatin1String(format)))
            continue;
        const QByteArray bytes = source->data(QLatin1String(format));
        std::optional<rtf::Document> document = rtf::readRtf(std::string_view(bytes.constData(), bytes.size()));
        if (document && !document->text.empty())
            return document;
    }
    return std::nullopt;
}

} // namespace

QMimeData* TRichEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    if (!cursor.hasSelection())
        return data;
    const rtf::Document model = RichTextBridge::selectionToModel(cursor);
    const std::string rtfText = rtf::writeRtf(model);
    const QByteArray rtfBytes(rtfText.data(), qsizetype(rtfText.size()));
    for (const char* format : kRtfFormats)
        data->setData(QLatin1String(format), rtfBytes);
    const QTextDocumentFragment selection = cursor.selection();
    data->setHtml(selection.toHtml());
    if (RichTextBridge::mayHoldSoftBreaks(*document())) {
        // The lines as the document has them, without the breaks made only to show them.
        QString text = QString::fromUtf16(model.text.data(), qsizetype(model.text.size()));
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text.replace(QChar::Nbsp, QLatin1Char(' '));
        data->setText(text);
    } else {
        data->setText(selection.toPlainText());
    }
    return data;
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return hasRtf(source) || source->hasHtml() || source->hasText();
}

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = textCursor();
    if (const std::optional<rtf::Document> model = rtfFrom(source)) {
        RichTextBridge::insertDocument(cursor, *model);
    } else {
        QTextDocumentFragment fragment;
        if (source->hasHtml())
            fragment = QTextDocumentFragment::fromHtml(source->html(), document());
        if (!fragment.isEmpty()) {
            cursor.insertFragment(fragment);
        } else {
            // Plain text goes in as a file of it is read: line by line, over-long lines broken.
            const QString text = source->hasText() ? source->text() : QString();
            if (text.isEmpty())
                return;
            RichTextBridge::insertPlainText(cursor, text);
        }
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}
