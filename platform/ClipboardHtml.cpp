#include "ClipboardHtml.h"

#include "bridge/RichTextPictures.h"
#include "bridge/RichTextTables.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// Qt's HTML import, and the insertion of what it makes, take time that doubles with each
// table nested in a table (25 nested tables took minutes), grows with the square of the
// nesting of other elements, and with the size of the markup and its number of cells.
// What reaches them is bounded. Tables are kept as deep as the cost of their content
// allows, by the rule a file's tables are shown by (RichTextTables.h), within a budget of
// its own, since the import's cost counts the whole paste; tables nested deeper are
// flattened into their text, a row a line. Elements nested deeper than a limit lose their
// tags and keep their text. Markup past a size is pasted as text.
constexpr int kMaxNesting = 128;
constexpr qsizetype kMaxHtmlLength = 256 * 1024;
constexpr qint64 kMaxImportCost = 256 * 1024;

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
    using namespace RichTextBridge::tables;
    DepthWeights weights {};
    std::size_t depth = 0;
    rewriteTags(
        html,
        [&](const HtmlTag& tag) {
            if (tag.name == u"table")
                depth = tag.closing ? (depth > 0 ? depth - 1 : 0) : depth + 1;
            else if (!tag.closing && (tag.name == u"td" || tag.name == u"th"))
                weightAt(weights, depth) += kCellWeight;
            return QString();
        },
        [&](QStringView text) { weightAt(weights, depth) += text.size(); });
    return RichTextBridge::tables::affordableTableDepth(weights, kMaxImportCost);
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

} // namespace

namespace ClipboardHtml {

QTextDocumentFragment pasted(const QString& html, const QTextDocument* document)
{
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

QString text(QStringView html)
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
    QString result = marked.simplified();
    result.replace(QStringLiteral(" \x01"), QStringLiteral("\x01")).replace(QStringLiteral("\x01 "), QStringLiteral("\x01"));
    static const QRegularExpression blockEnds(QStringLiteral("\x01+"));
    result.replace(blockEnds, QStringLiteral("\n"));
    const std::pair<const char16_t*, const char16_t*> entities[] = {
        {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&quot;", u"\""}, {u"&#39;", u"'"}, {u"&nbsp;", u"\u00a0"}, {u"&amp;", u"&"}};
    for (const auto& [entity, character] : entities)
        result.replace(QString::fromUtf16(entity), QString::fromUtf16(character));
    return result;
}

QString copied(const QTextDocument& document, bool withinOneParagraph)
{
    const QString html = withEmbeddedPictures(document.toHtml(), document);
    return withinOneParagraph ? withoutParagraph(html) : html;
}

} // namespace ClipboardHtml
