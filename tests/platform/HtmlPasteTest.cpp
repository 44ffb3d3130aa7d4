// Pasting HTML: what other programs offer reaches Qt's HTML import only within bounds that
// keep every paste short, and keeps its text.

#include "TRichEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

// Generous beside the second that a paste may take, and far below the minutes that the
// pathological cases took before.
constexpr unsigned kChildTimeLimitSeconds = 60;

QString repeated(const QString& piece, int count)
{
    QString out;
    out.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Wraps inside in depth pairs of tags: "<div>", "x", "</div>" and 2 give
// "<div><div>x</div></div>".
QString nested(const QString& open, const QString& inside, const QString& close, int depth)
{
    return repeated(open, depth) + inside + repeated(close, depth);
}

// Puts HTML on the clipboard, with text/plain beside it unless text is null. The clipboard takes
// ownership of the data object, so it is not deleted here.
void offer(const QString& html, const QString& text = QString())
{
    auto* data = new QMimeData;
    data->setHtml(html);
    if (!text.isNull())
        data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Counts the tables on the deepest path below and including frame. A frame that is not a table,
// such as the root, adds nothing and passes its children's depth on: a table within a table gives
// 2 from the root.
int nestedTableDepth(QTextFrame* frame)
{
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, nestedTableDepth(child));
    return deepest + (qobject_cast<QTextTable*>(frame) ? 1 : 0);
}

} // namespace

// Each case pastes in a child process that a time limit ends, so a hang fails the test
// instead of stopping the suite.
TEST(HtmlPaste, NoClipboardContentHangsThePasteAndItsTextArrives)
{
    // The threadsafe style starts the test program afresh for each child instead of going on from
    // a bare fork, which is unreliable once Qt has threads running. Each child therefore builds
    // the inputs below again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QStringList cells;
    // Every twentieth cell ends its row and opens the next, so 20,000 cells make 1,000 rows of 20.
    for (int i = 0; i < 20000; ++i)
        cells << QStringLiteral("<td>c%1</td>").arg(i) + (i % 20 == 19 ? QStringLiteral("</tr><tr>") : QString());
    const QString paragraphs = repeated(QStringLiteral("<p>Testo <b>grassetto</b> e <i>corsivo</i> di un paragrafo.</p>\n"), 40000);
    struct Case {
        const char* behaviour;
        QString html;
        QString text; ///< the text/plain on offer beside the HTML, null for none
        QString expected;
    };
    // The expected text sits at the innermost level or at the end of the input, so a paste cut
    // short would miss it. Where plain text is on offer too, the expected words do not occur in
    // the HTML, which shows that the plain text was pasted.
    const Case cases[] = {
        {"25 nested tables", nested(QStringLiteral("<table><tr><td>"), QStringLiteral("centro"), QStringLiteral("</td></tr></table>"), 25), {}, QStringLiteral("centro")},
        {"1,000 nested tables of two cells", nested(QStringLiteral("<table><tr><td>a</td><td>"), QStringLiteral("centro"), QStringLiteral("</td></tr></table>"), 1000), {}, QStringLiteral("centro")},
        {"100,000 nested divisions", nested(QStringLiteral("<div>"), QStringLiteral("centro"), QStringLiteral("</div>"), 100000), {}, QStringLiteral("centro")},
        {"20,000 nested lists", nested(QStringLiteral("<ul><li>"), QStringLiteral("centro"), QStringLiteral("</li></ul>"), 20000), {}, QStringLiteral("centro")},
        {"pages of text in 10 nested tables", nested(QStringLiteral("<table><tr><td>"), repeated(QStringLiteral("<p>parola e parola</p>"), 2000) + QStringLiteral("centro"), QStringLiteral("</td></tr></table>"), 10), {}, QStringLiteral("centro")},
        {"a table of 20,000 cells", QStringLiteral("<table><tr>") + cells.join(QString()) + QStringLiteral("</tr></table>"), {}, QStringLiteral("c19999")},
        {"2.5 MB of HTML beside its text", paragraphs + QStringLiteral("<p>fine</p>"), QStringLiteral("solo testo fine"), QStringLiteral("solo testo fine")},
        {"2.5 MB of HTML alone", paragraphs + QStringLiteral("<p>fine &amp; basta</p>"), {}, QStringLiteral("fine & basta")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Past the limit SIGALRM ends the child, and death by a signal is no exit with code 0.
        // Code 2 means that the paste finished without the expected text. _exit leaves at once, so
        // the editor's destructor is not part of the time.
        EXPECT_EXIT(
            {
                ::alarm(kChildTimeLimitSeconds);
                TRichEdit editor;
                offer(c.html, c.text);
                editor.paste();
                ::_exit(editor.toPlainText().contains(c.expected) ? 0 : 2);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(HtmlPaste, TablesWithinTheBoundsKeepTheirShapeAndDeeperOnesTheirText)
{
    TRichEdit editor;
    // One outer table with two nested in its second cell makes the depth of 3 expected below,
    // within the bound of 8.
    offer(QStringLiteral("<table><tr><td>uno</td><td>") + nested(QStringLiteral("<table><tr><td>"), QStringLiteral("dentro"), QStringLiteral("</td></tr></table>"), 2)
          + QStringLiteral("</td></tr></table>"));
    editor.paste();
    EXPECT_EQ(nestedTableDepth(editor.wholeDocument()->rootFrame()), 3);
    EXPECT_TRUE(editor.toPlainText().contains(QStringLiteral("dentro")));

    editor.clear();
    // 14 levels go past the bound: 8 remain as tables, and the text of the other 6 has to arrive
    // all the same.
    offer(nested(QStringLiteral("<table><tr><td>a</td><td>"), QStringLiteral("profondo"), QStringLiteral("</td></tr></table>"), 14));
    editor.paste();
    EXPECT_EQ(nestedTableDepth(editor.wholeDocument()->rootFrame()), 8) << "deeper tables are flattened";
    const QString text = editor.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("profondo")));
    // Each level has one cell holding "a" and "profondo" contains none, so the count equals the
    // number of levels whose text arrived.
    EXPECT_EQ(text.count(QLatin1Char('a')), 14) << "no cell's text is lost";

    editor.clear();
    // The '>' inside the quoted title does not end the tag. If it were taken for the end, the rest
    // of the attribute would turn up in the text compared below.
    offer(QStringLiteral("<p>Un <b>grassetto</b> in <span title='a > b'>mezzo</span></p>"));
    editor.paste();
    // find returns a cursor with the match selected, and charFormat then describes the character
    // before its position, the last letter of the bold word.
    QTextCursor bold = editor.wholeDocument()->find(QStringLiteral("grassetto"));
    EXPECT_GE(bold.charFormat().fontWeight(), QFont::Bold) << "ordinary HTML keeps its formatting";
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Un grassetto in mezzo"));
}
