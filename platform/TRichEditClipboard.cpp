#include "TRichEdit.h"

#include "RichTextBridge.h"
#include "Rtf.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <array>
#include <optional>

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

// What a copy offers: the selection taken as it is, each format made only once asked for.
// Every Select all offers the whole document as the system's selection, seldom pasted.
class SelectionMimeData : public QMimeData {
public:
    SelectionMimeData(rtf::Document model, const QFont& defaultFont)
        : m_model(std::move(model))
        , m_defaultFont(defaultFont)
    {
    }

    QStringList formats() const override
    {
        QStringList offered;
        for (const char* format : kRtfFormats)
            offered << QLatin1String(format);
        offered << QStringLiteral("text/html") << QStringLiteral("text/plain");
        return offered;
    }

    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType == QLatin1String("text/plain"))
            return plainText();
        if (mimeType == QLatin1String("text/html"))
            return html();
        if (hasFormat(mimeType))
            return rtf();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    QByteArray rtf() const
    {
        if (!m_rtf) {
            const std::string written = rtf::writeRtf(m_model);
            m_rtf = QByteArray(written.data(), qsizetype(written.size()));
        }
        return *m_rtf;
    }

    QString html() const
    {
        if (!m_html) {
            QTextDocument document;
            document.setDefaultFont(m_defaultFont);
            RichTextBridge::fillDocument(document, m_model);
            m_html = document.toHtml();
        }
        return *m_html;
    }

    // As Qt gives a selection's plain text: each paragraph or line break a LF, a no-break space a space.
    QString plainText() const
    {
        QString text = QString::fromUtf16(m_model.text.data(), qsizetype(m_model.text.size()));
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text.replace(QChar::Nbsp, QLatin1Char(' '));
        return text;
    }

    const rtf::Document m_model;
    const QFont m_defaultFont;
    mutable std::optional<QByteArray> m_rtf;
    mutable std::optional<QString> m_html;
};

} // namespace

QMimeData* TRichEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return new QMimeData;
    return new SelectionMimeData(RichTextBridge::selectionToModel(cursor), document()->defaultFont());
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
