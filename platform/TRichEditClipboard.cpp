#include "TRichEdit.h"

#include "ClipboardHtml.h"
#include "bridge/RichTextBridge.h"
#include "bridge/RichTextPictures.h"
#include "Rtf.h"
#include "TextEngine.h"

#include <QImage>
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

// A picture another program offers as an image file (or as an image Qt decoded), when it offers no
// text: a browser's or an image editor's copied picture.
std::optional<rtf::Picture> pictureFrom(const QMimeData* source)
{
    if (source->hasText())
        return std::nullopt;
    for (const char* format : {"image/png", "image/jpeg", "image/bmp"}) {
        if (source->hasFormat(QLatin1String(format))) {
            if (std::optional<rtf::Picture> picture = RichTextPictures::pictureFromFile(source->data(QLatin1String(format)), QLatin1String(format)))
                return picture;
        }
    }
    if (source->hasImage())
        return RichTextPictures::pictureFromImage(qvariant_cast<QImage>(source->imageData()));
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
            // The model's last paragraph has no end: the copy stops inside it. The file form ends it
            // all the same, which pasted elsewhere would split the paragraph pasted into.
            static constexpr char kLastEnd[] = "\\par\r\n}\r\n";
            if (m_model.tables.empty() && m_rtf->endsWith(kLastEnd))
                m_rtf->remove(m_rtf->size() - qsizetype(sizeof kLastEnd - 1), 4);
        }
        return *m_rtf;
    }

    QString html() const
    {
        if (!m_html) {
            QTextDocument document;
            document.setDefaultFont(m_defaultFont);
            RichTextBridge::fillDocument(document, m_model);
            m_html = ClipboardHtml::copied(document, m_model.paragraphCount() == 1 && m_model.tables.empty());
        }
        return *m_html;
    }

    // As Qt gives a selection's plain text: each paragraph or line break a LF, a no-break space a
    // space; in a table, a tab between the cells of a row, as word processors copy them.
    QString plainText() const
    {
        QString text = QString::fromUtf16(m_model.text.data(), qsizetype(m_model.text.size()));
        const rtf::TableIndex tables(m_model);
        if (!tables.empty()) {
            auto cellEnd = tables.cellEnds().begin();
            std::size_t paragraph = 0;
            for (qsizetype at = 0; at < text.size(); ++at) {
                if (text[at] != QChar::ParagraphSeparator)
                    continue;
                while (cellEnd != tables.cellEnds().end() && cellEnd->paragraph < paragraph)
                    ++cellEnd;
                if (cellEnd != tables.cellEnds().end() && cellEnd->paragraph == paragraph && !cellEnd->lastInRow)
                    text[at] = QLatin1Char('\t');
                ++paragraph;
            }
        }
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text.replace(QChar::Nbsp, QLatin1Char(' '));
        // A picture has no text: other programs would show the object character as a box.
        text.remove(QChar::ObjectReplacementCharacter);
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
    const QTextCursor cursor = wholeCursor();
    if (!cursor.hasSelection())
        return new QMimeData;
    return new SelectionMimeData(RichTextBridge::selectionToModel(cursor), wholeDocument()->defaultFont());
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return hasRtf(source) || source->hasHtml() || source->hasText() || source->hasImage()
        || source->hasFormat(QStringLiteral("image/png")) || source->hasFormat(QStringLiteral("image/jpeg"))
        || source->hasFormat(QStringLiteral("image/bmp"));
}

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = wholeCursor();
    // A number: a cursor there would move along with what is inserted.
    const int start = cursor.selectionStart();
    qsizetype inserted = 0;
    const auto holdCaret = [&](qsizetype size) {
        inserted = size;
        m_engine->prepareInsertion(size);
    };
    if (const std::optional<rtf::Document> model = rtfFrom(source)) {
        holdCaret(qsizetype(model->text.size()));
        RichTextBridge::insertDocument(cursor, *model);
    } else if (std::optional<rtf::Picture> picture = pictureFrom(source)) {
        rtf::Document pictureOnly;
        {
            rtf::DocumentBuilder builder(pictureOnly);
            builder.appendPicture(std::move(*picture));
        }
        RichTextBridge::insertDocument(cursor, pictureOnly);
    } else {
        QTextDocumentFragment fragment;
        if (source->hasHtml())
            fragment = ClipboardHtml::pasted(source->html(), wholeDocument());
        if (!fragment.isEmpty()) {
            cursor.insertFragment(fragment);
        } else {
            // Plain text goes in as a file of it is read: line by line, over-long lines broken.
            QString text;
            if (source->hasText())
                text = source->text();
            else if (source->hasHtml())
                text = ClipboardHtml::text(source->html());
            if (text.isEmpty())
                return;
            holdCaret(text.size());
            RichTextBridge::insertPlainText(cursor, text);
        }
    }
    m_engine->placeCaretAfterInsertion(start, cursor, inserted);
}
