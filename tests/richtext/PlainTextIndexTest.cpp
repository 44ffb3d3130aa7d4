/*
 * Checks an index that turns cursor positions, where a paragraph or line break is one character,
 * into positions of a plain text where it is CR LF, and back. A soft break, given to the
 * constructor by its cursor position, adds nothing to the plain text. The first tests build an
 * index from a raw text and compare its text, positions and searches with tables worked out by
 * hand. The later ones change an index with replace() and hold it against one built afresh from
 * the edited text, which must not differ.
 */
#include "index/PlainTextIndex.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QChar kParagraph(QChar::ParagraphSeparator);
const QChar kLine(QChar::LineSeparator);

// The text is read up to its first NUL, so a test text cannot hold one.
QString raw(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(PlainTextIndex, BreaksCountTwiceAndPositionsAgree)
{
    // "ab¶c↵d": paragraph end after "ab", line break after "c".
    const PlainTextIndex index(raw(u"ab\u2029c\u2028d"));
    EXPECT_EQ(index.text(), QStringLiteral("ab\r\nc\r\nd"));
    EXPECT_EQ(index.textLength(), 8);
    struct Row {
        const char* name;
        int cursor;
        int text;
    };
    // Each break passed adds one to the difference between the two columns: cursor 3 is text 4,
    // past one break, and cursor 5 is text 7, past two.
    const Row rows[] = {{"start", 0, 0}, {"before the paragraph end", 2, 2}, {"after it", 3, 4},
                        {"before the line break", 4, 5}, {"after it", 5, 7}, {"end", 6, 8}};
    for (const Row& row : rows) {
        EXPECT_EQ(index.toTextPosition(row.cursor), row.text) << row.name;
        EXPECT_EQ(index.toCursorPosition(row.text), row.cursor) << row.name;
    }
    EXPECT_EQ(index.toCursorPosition(3), 2) << "between CR and LF counts as before the break";
    // Positions outside the text are brought to its nearer end: 100 gives the last cursor
    // position, 6, and -1 gives 0.
    EXPECT_EQ(index.toCursorPosition(100), 6);
    EXPECT_EQ(index.toCursorPosition(-1), 0);
}

TEST(PlainTextIndex, SearchFindsTheFirstExactOccurrenceInPlainTextPositions)
{
    // In the plain text "beta" starts at 7, after five letters and CR LF, and the last "alpha" at
    // 19, after the second break.
    const PlainTextIndex index(raw(u"Alpha\u2029beta alpha\u2028alpha\u00a0x\uFFFCy"));
    struct Row {
        const char* name;
        QString needle;
        int expected;
    };
    const Row rows[] = {
        {"at the start", "Alpha", 0},
        {"case differs", "alpha", 12},
        {"second line", "beta", 7},
        {"inside a word", "lph", 1},
        {"no break in the needle", "alphaalpha", -1},
        {"across a break as CR LF", "alpha\r\nalpha", 12},
        {"non-breaking space kept", QString::fromUtf16(u"alpha\u00a0x"), 19},
        {"object character kept", QString::fromUtf16(u"x\uFFFCy"), 25},
        {"absent", "gamma", -1},
        {"empty", "", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(index.indexOf(row.needle), row.expected) << row.name;
}

TEST(PlainTextIndex, ReplacingAStretchGivesTheIndexOfTheEditedText)
{
    // Random edits, each taken over by replace(), must leave the index that a fresh
    // reading of the edited text gives.
    const QString alphabet = QString::fromUtf16(u"ab \u2029\u2028\u2013xyz\uFDD0\uFDD1");
    // The fixed seed makes the same edits on each run, so a failing round can be reached again by
    // its number.
    QRandomGenerator random(20240601);
    QString text = raw(u"first\u2029second line\u2028third");
    PlainTextIndex index(text);
    for (int round = 0; round < 800; ++round) {
        const int position = random.bounded(int(text.size()) + 1);
        // The bound keeps the stretch within the text, and the remainder keeps it at six
        // characters or fewer. Position may be the very end, where nothing is removed and the edit
        // appends.
        const int removed = random.bounded(int(text.size()) - position + 1) % 7;
        QString inserted;
        for (int count = random.bounded(40); count > 0; --count)
            inserted += alphabet.at(random.bounded(int(alphabet.size())));
        text.replace(position, removed, inserted);
        index.replace(position, removed, inserted);
        const PlainTextIndex fresh(text);
        // Stops at the first difference, since each later round builds on the index of this one.
        ASSERT_EQ(index.text(), fresh.text()) << "round " << round;
        for (int cursor = 0; cursor <= text.size(); cursor += 3)
            ASSERT_EQ(index.toTextPosition(cursor), fresh.toTextPosition(cursor)) << "round " << round;
    }
}

TEST(PlainTextIndex, SoftBreaksAreNoCharactersOfThePlainText)
{
    // "abc|def¶gh", the | a soft break at cursor position 3, the ¶ a hard one at 7.
    const PlainTextIndex index(raw(u"abc\u2029def\u2029gh"), {3});
    EXPECT_EQ(index.text(), QStringLiteral("abcdef\r\ngh"));
    EXPECT_EQ(index.textLength(), 10);
    struct Row {
        const char* name;
        int cursor;
        int text;
    };
    const Row rows[] = {{"before the soft break", 2, 2}, {"after it", 4, 3}, {"before the hard break", 7, 6},
                        {"after it", 8, 8}, {"end", 10, 10}};
    for (const Row& row : rows) {
        EXPECT_EQ(index.toTextPosition(row.cursor), row.text) << row.name;
        EXPECT_EQ(index.toCursorPosition(row.text), row.cursor) << row.name;
    }
    // Cursor positions 3 and 4 both give text position 3. The way back has to choose one, and the
    // table above expects 4, after the soft break.
    EXPECT_EQ(index.toTextPosition(3), 3) << "the soft break itself";
    EXPECT_EQ(index.toCursorPosition(7), 7) << "between CR and LF counts as before the break";

    EXPECT_EQ(index.indexOf(QStringLiteral("cde")), 2) << "across the soft break";
    EXPECT_EQ(index.indexOf(QStringLiteral("f\r\ng")), 5);
    EXPECT_EQ(index.indexOf(QStringLiteral("gh")), 8);
    EXPECT_EQ(index.indexOf(QStringLiteral("c\r\nd")), -1);
}

TEST(PlainTextIndex, EditsNearSoftBreaksKeepThemInPlace)
{
    PlainTextIndex index(raw(u"abc\u2029def\u2029gh"), {3, 7});
    index.replace(1, 1, QStringLiteral("XY"));                      // "aXYc|def|gh"
    EXPECT_EQ(index.text(), QStringLiteral("aXYcdefgh"));
    // Position 4 is where the first soft break stands after "b" became "XY". Removing it leaves
    // the text as it was and moves the other from 8 to 7.
    index.replace(4, 1, QString());                                 // the first soft break goes
    EXPECT_EQ(index.text(), QStringLiteral("aXYcdefgh"));
    EXPECT_EQ(index.toTextPosition(7), 7);
    // The new soft break is given by its position in the whole edited text, not in the inserted
    // piece. The old one at 7 is pushed on by three, which gives the 7 and 10 of the fresh index
    // below.
    index.replace(7, 0, QString::fromUtf16(u"\u2029z\u2029"), {7}); // a soft and a hard one come
    EXPECT_EQ(index.text(), QStringLiteral("aXYcdefz\r\ngh"));
    const PlainTextIndex fresh(raw(u"aXYcdef\u2029z\u2029\u2029gh"), {7, 10});
    EXPECT_EQ(index.text(), fresh.text());
    for (int cursor = 0; cursor <= index.rawLength(); ++cursor)
        EXPECT_EQ(index.toTextPosition(cursor), fresh.toTextPosition(cursor)) << cursor;
}
