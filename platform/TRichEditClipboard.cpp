#include "TRichEdit.h"

#include "large/CaretReveal.h"
#include "bridge/RichTextBridge.h"
#include "bridge/RichTextPictures.h"
#include "Rtf.h"
#include "layout/OnDemandLayout.h"

#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <array>
#include <optional>

namespace {

// A document of this many characters, pasted into, is laid out as a large one opened is.
constexpr int kOnDemandLayoutFrom = 1 << 18;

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

// Qt's HTML import, and the insertion of what it makes, take time that doubles with each
// table nested in a table (25 nested tables took minutes), grows with the square of the
// nesting of other elements, and with the size of the markup and its number of cells.
// What reaches them is bounded. Tables are kept as deep as the cost of their content
// allows, the content of a table at depth d counted 2^(d-1) times, each cell as so many
// characters; tables nested deeper are flattened into their text, a row a line. Elements
// nested deeper than a limit lose their tags and keep their text. Markup past a size is
// pasted as text.
constexpr int kMaxTableDepth = 8;
constexpr int kMaxNesting = 128;
constexpr qsizetype kMaxHtmlLength = 256 * 1024;
constexpr qint64 kMaxImportCost = 256 * 1024;
constexpr qint64 kCellCost = 64;

struct HtmlTag {
    QStringView markup; ///< the whole tag, "<" to ">"
    QString name;       ///< lower case, without the "/"
    bool closing = false;
    bool selfClosing = false;
};

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// One pass over the markup, in linear time: text, comments and declarations are copied,
// and each tag is replaced by what `onTag` makes of it; `onText` sees each piece of text.
template <typename OnTag, typename OnText>
QString rewriteTags(QStringView html, OnTag onTag, OnText onText)
{
    QString out;
    out.reserve(html.size());
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype open = html.indexOf(u'<', at);
        if (open < 0) {
            onText(html.mid(at));
            out += html.mid(at);
            break;
        }
        onText(html.mid(at, open - at));
        out += html.mid(at, open - at);
        if (html.mid(open).startsWith(u"<!--")) {
            const qsizetype close = html.indexOf(u"-->", open + 4);
            at = close < 0 ? html.size() : close + 3;
            out += html.mid(open, at - open);
            continue;
        }
        qsizetype cursor = open + 1;
        const bool closing = cursor < html.size() && html[cursor] == u'/';
        if (closing)
            ++cursor;
        const qsizetype nameStart = cursor;
        while (cursor < html.size() && isAsciiLetterOrDigit(html[cursor]))
            ++cursor;
        const qsizetype nameEnd = cursor;
        // The tag ends at the first ">" outside an attribute's quoted value.
        QChar quote;
        QChar last;
        for (; cursor < html.size(); ++cursor) {
            const QChar c = html[cursor];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if ((c == u'"' || c == u'\'') && last == u'=') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
            if (!c.isSpace())
                last = c;
        }
        const qsizetype end = cursor < html.size() ? cursor + 1 : html.size();
        if (nameEnd == nameStart) {
            out += html.mid(open, end - open); // "<!DOCTYPE ...>", "<?xml ...>", or a lone "<"
        } else {
            HtmlTag tag;
            tag.markup = html.mid(open, end - open);
            tag.name = html.mid(nameStart, nameEnd - nameStart).toString().toLower();
            tag.closing = closing;
            tag.selfClosing = end - open >= 2 && html[end - 2] == u'/';
            out += onTag(tag);
        }
        at = end;
    }
    return out;
}

template <typename OnTag>
QString rewriteTags(QStringView html, OnTag onTag)
{
    return rewriteTags(html, onTag, [](QStringView) {});
}

// The deepest nesting of tables whose content stays within the import's cost.
int affordableTableDepth(QStringView html)
{
    // The characters and cells at each depth of tables, the deepest counting as kMaxTableDepth + 1.
    std::array<qint64, kMaxTableDepth + 2> weight {};
    int depth = 0;
    const auto at = [&] { return std::min(depth, kMaxTableDepth + 1); };
    rewriteTags(
        html,
        [&](const HtmlTag& tag) {
            if (tag.name == u"table")
                depth = tag.closing ? std::max(0, depth - 1) : depth + 1;
            else if (!tag.closing && (tag.name == u"td" || tag.name == u"th"))
                weight[at()] += kCellCost;
            return QString();
        },
        [&](QStringView text) { weight[at()] += text.size(); });
    for (int limit = kMaxTableDepth; limit > 0; --limit) {
        qint64 cost = 0;
        for (int level = 0; level < int(weight.size()); ++level)
            cost += weight[level] << std::max(0, std::min(level, limit) - 1);
        if (cost <= kMaxImportCost)
            return limit;
    }
    return 0;
}

// The markup with its tables and its nesting within the bounds above.
QString boundedHtml(QStringView html)
{
    static const QSet<QString> tableParts = {
        QStringLiteral("tr"),    QStringLiteral("td"),      QStringLiteral("th"),  QStringLiteral("thead"),
        QStringLiteral("tbody"), QStringLiteral("tfoot"),   QStringLiteral("col"), QStringLiteral("colgroup"),
        QStringLiteral("caption")};
    // Elements that never hold others, or that the next of their kind closes: they add no nesting.
    static const QSet<QString> flat = {
        QStringLiteral("p"),     QStringLiteral("li"),   QStringLiteral("dt"),    QStringLiteral("dd"),
        QStringLiteral("option"), QStringLiteral("html"), QStringLiteral("head"), QStringLiteral("body"),
        QStringLiteral("br"),    QStringLiteral("img"),  QStringLiteral("hr"),    QStringLiteral("meta"),
        QStringLiteral("link"),  QStringLiteral("input"), QStringLiteral("area"), QStringLiteral("base"),
        QStringLiteral("wbr"),   QStringLiteral("param"), QStringLiteral("source"), QStringLiteral("embed"),
        QStringLiteral("track")};

    const int tableLimit = affordableTableDepth(html);

    int tableDepth = 0;
    int depth = 0;
    return rewriteTags(html, [&](const HtmlTag& tag) -> QString {
        if (tag.name == u"table") {
            if (tag.closing) {
                const bool kept = tableDepth <= tableLimit;
                tableDepth = std::max(0, tableDepth - 1);
                return kept ? tag.markup.toString() : QString();
            }
            return ++tableDepth <= tableLimit ? tag.markup.toString() : QString();
        }
        if (tableParts.contains(tag.name)) {
            if (tableDepth <= tableLimit || tag.closing)
                return tableDepth <= tableLimit ? tag.markup.toString() : QString();
            if (tag.name == u"tr")
                return QStringLiteral("<br>");
            return tag.name == u"td" || tag.name == u"th" ? QStringLiteral(" ") : QString();
        }
        if (flat.contains(tag.name) || tag.selfClosing)
            return tag.markup.toString();
        if (tag.closing) {
            const bool kept = depth <= kMaxNesting;
            depth = std::max(0, depth - 1);
            return kept ? tag.markup.toString() : QString();
        }
        return ++depth <= kMaxNesting ? tag.markup.toString() : QString();
    });
}

// The text of the markup, for markup too large to import: tags dropped, a line where a
// block ends, white space run together as a browser shows it, the common entities read.
QString htmlText(QStringView html)
{
    static const QSet<QString> blocks = {
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("br"), QStringLiteral("tr"), QStringLiteral("li"),
        QStringLiteral("h1"), QStringLiteral("h2"),  QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"),
        QStringLiteral("h6"), QStringLiteral("table"), QStringLiteral("blockquote"), QStringLiteral("pre")};
    const QString marked = rewriteTags(html, [](const HtmlTag& tag) {
        if (blocks.contains(tag.name) && (tag.closing || tag.name == u"br"))
            return QStringLiteral("\x01");
        return !tag.closing && (tag.name == u"td" || tag.name == u"th") ? QStringLiteral(" ") : QString();
    });
    // Blocks that end together (nested divisions, say) end one line.
    QString text = marked.simplified();
    text.replace(QStringLiteral(" \x01"), QStringLiteral("\x01")).replace(QStringLiteral("\x01 "), QStringLiteral("\x01"));
    static const QRegularExpression blockEnds(QStringLiteral("\x01+"));
    text.replace(blockEnds, QStringLiteral("\n"));
    const std::pair<const char16_t*, const char16_t*> entities[] = {
        {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&quot;", u"\""}, {u"&#39;", u"'"}, {u"&nbsp;", u"\u00a0"}, {u"&amp;", u"&"}};
    for (const auto& [entity, character] : entities)
        text.replace(QString::fromUtf16(entity), QString::fromUtf16(character));
    return text;
}

// What the HTML on offer pastes as: a fragment of the bounded markup, or nothing when the
// markup is too large, so that the text on offer, or the markup's own text, is pasted as text.
QTextDocumentFragment htmlFragment(const QMimeData* source, const QTextDocument* document)
{
    const QString html = source->html();
    // The pictures a data: URL holds cost their decoding only, not the import's: they do not count.
    static const QRegularExpression dataUrl(QStringLiteral("data:[^\"'\\s>]*"));
    qsizetype markup = html.size();
    if (markup > kMaxHtmlLength) {
        for (QRegularExpressionMatchIterator match = dataUrl.globalMatch(html); match.hasNext();)
            markup -= match.next().capturedLength();
    }
    if (markup > kMaxHtmlLength)
        return {};
    return QTextDocumentFragment::fromHtml(boundedHtml(html), document);
}

// The markup with each picture's name, which only this editor knows, replaced by a data: URL of
// the picture itself.
QString withEmbeddedPictures(const QString& html, const QTextDocument& document)
{
    static const QRegularExpression source(QStringLiteral("src=\"(zns-picture:[0-9]+)\""));
    QString result;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator match = source.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        result += QStringView(html).mid(at, found.capturedStart(1) - at);
        const QString url = RichTextPictures::dataUrlOf(document.resource(QTextDocument::ImageResource, QUrl(found.captured(1))));
        result += url.isEmpty() ? found.captured(1) : url;
        at = found.capturedEnd(1);
    }
    result += QStringView(html).mid(at);
    return result;
}

// The markup of a part of one paragraph: its text and formats without the paragraph around them,
// which would end a paragraph where it is pasted.
QString withoutParagraph(const QString& html)
{
    static const QRegularExpression paragraph(QStringLiteral("(<body[^>]*>\\s*)<p[^>]*>(.*)</p>(\\s*</body>)"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = paragraph.match(html);
    if (!found.hasMatch() || found.captured(2).contains(QLatin1String("<p")))
        return html;
    return html.left(found.capturedStart(0)) + found.captured(1) + found.captured(2) + found.captured(3)
        + html.mid(found.capturedEnd(0));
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
            m_html = withEmbeddedPictures(document.toHtml(), document);
            if (m_model.paragraphCount() == 1 && m_model.tables.empty())
                m_html = withoutParagraph(*m_html);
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
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return new QMimeData;
    return new SelectionMimeData(RichTextBridge::selectionToModel(cursor), document()->defaultFont());
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return hasRtf(source) || source->hasHtml() || source->hasText() || source->hasImage()
        || source->hasFormat(QStringLiteral("image/png")) || source->hasFormat(QStringLiteral("image/jpeg"))
        || source->hasFormat(QStringLiteral("image/bmp"));
}

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = textCursor();
    // A number: a cursor there would move along with what is inserted.
    const int start = cursor.selectionStart();
    qsizetype inserted = 0;
    // Before a large insertion the control lets go of its caret: moved along to the end, it
    // would have its place there asked for (and the text above laid out) at its next repaint.
    const auto holdCaret = [&](qsizetype size) {
        inserted = size;
        if (inserted > CaretReveal::kLargeInsertion)
            setTextCursor(QTextCursor());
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
            fragment = htmlFragment(source, document());
        if (!fragment.isEmpty()) {
            cursor.insertFragment(fragment);
        } else {
            // Plain text goes in as a file of it is read: line by line, over-long lines broken.
            QString text;
            if (source->hasText())
                text = source->text();
            else if (source->hasHtml())
                text = htmlText(source->html());
            if (text.isEmpty())
                return;
            holdCaret(text.size());
            RichTextBridge::insertPlainText(cursor, text);
        }
    }
    if (inserted > CaretReveal::kLargeInsertion) {
        // A document grown as large as one that opens in stages lays out what is shown, as
        // that one does, and the caret goes to the insertion's end at once.
        if (QTextDocument* shown = QTextEdit::document(); shown->characterCount() >= kOnDemandLayoutFrom)
            layOutWhatIsShown(*shown);
        // Otherwise the caret goes there once Qt's layout reaches it between events.
        if (!OnDemandLayout::of(QTextEdit::document())) {
            CaretReveal::whenLaidOut(*this, start, cursor);
            return;
        }
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}
