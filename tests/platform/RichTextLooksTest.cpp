// The rarer looks in the editor: shown by Qt as near as it can, and given back to the model
// unchanged; hidden text kept out of what the user sees, types and finds, and saved again.

#include "bridge/RichTextBridge.h"
#include "bridge/RichTextLooks.h"
#include "TRichEdit.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <string>

namespace {

// Runs the steps on a builder that writes straight into the local document, so the model is
// complete once the steps return. The document is declared before the builder because the builder
// works on it and must not outlive it.
rtf::Document build(const std::function<void(rtf::DocumentBuilder&)>& steps)
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    steps(builder);
    return document;
}

// Apart from the font name, each field keeps the default of CharFormat. The tests build on those
// defaults, for example the 12 pt size behind the 25 percent of the raised-text row.
rtf::CharFormat plain()
{
    rtf::CharFormat format;
    format.fontName = "Arial";
    return format;
}

// Differs from plain() in weight as well as in the hidden flag, so hidden text has a look of its
// own to bring back, not just the flag.
rtf::CharFormat hidden()
{
    rtf::CharFormat format = plain();
    format.hidden = true;
    format.bold = true;
    return format;
}

std::string visibleText(const rtf::Document& document)
{
    std::string text;
    for (const char16_t unit : document.text)
        text += unit == rtf::kParagraphEnd ? '|' : unit < 0x80 ? static_cast<char>(unit) : '?';
    return text;
}

// One word in one look, between plain words.
rtf::Document wordIn(const std::function<void(rtf::CharFormat&)>& look)
{
    return build([&](rtf::DocumentBuilder& builder) {
        builder.setCharFormat(plain());
        builder.appendAscii("before ");
        // The look edits a fresh copy of the plain format, so a row differs from its neighbours
        // only in the fields it sets.
        rtf::CharFormat format = plain();
        look(format);
        builder.setCharFormat(format);
        builder.appendAscii("word");
        // A format stays in force until the next one is set; without this line " after" would
        // carry the look too.
        builder.setCharFormat(plain());
        builder.appendAscii(" after");
    });
}

// The caller passes in the Qt document because it goes on to check its text and to read it back
// after the format has been returned.
QTextCharFormat shownFormatOfWord(const rtf::Document& model, QTextDocument& shown)
{
    RichTextBridge::fillDocument(shown, model);
    QTextCursor cursor(&shown);
    // QTextCursor::charFormat() answers for the character before the cursor. "word" starts at 7,
    // so position 8 asks about its "w", while position 7 would give the look of the space.
    cursor.setPosition(shown.toPlainText().indexOf(QStringLiteral("word")) + 1);
    return cursor.charFormat();
}

// One row: look changes the model's format of the word, and shown holds the expectations on the Qt
// format that results from it.
struct CharLookCase {
    const char* behaviour;
    std::function<void(rtf::CharFormat&)> look;
    std::function<void(const QTextCharFormat&)> shown;
};

// Each row is checked twice: what Qt shows, and what the model gets back. Several model looks
// share one Qt look, such as Double and Words both shown as a single underline, so the way back
// passes only if the exact kind is kept beside Qt's format.
TEST(RichTextLooks, EachCharacterLookIsShownAndComesBack)
{
    using rtf::UnderlineStyle;
    // The inner lambda captures the style by value because it runs from the table, long after this
    // call's parameter is gone.
    const auto underline = [](UnderlineStyle style) {
        return [style](rtf::CharFormat& f) {
            f.underline = true;
            f.underlineStyle = style;
        };
    };
    const auto shownUnderline = [](QTextCharFormat::UnderlineStyle style) {
        return [style](const QTextCharFormat& f) { EXPECT_EQ(f.underlineStyle(), style); };
    };
    const CharLookCase cases[] = {
        {"dotted underline", underline(UnderlineStyle::Dotted), shownUnderline(QTextCharFormat::DotLine)},
        {"thick dotted underline shows dotted", underline(UnderlineStyle::ThickDotted),
         shownUnderline(QTextCharFormat::DotLine)},
        {"dashed underline", underline(UnderlineStyle::Dash), shownUnderline(QTextCharFormat::DashUnderline)},
        {"long dashes show dashed", underline(UnderlineStyle::ThickLongDash),
         shownUnderline(QTextCharFormat::DashUnderline)},
        {"dash dot", underline(UnderlineStyle::DashDot), shownUnderline(QTextCharFormat::DashDotLine)},
        {"dash dot dot", underline(UnderlineStyle::ThickDashDotDot), shownUnderline(QTextCharFormat::DashDotDotLine)},
        {"wave", underline(UnderlineStyle::Wave), shownUnderline(QTextCharFormat::WaveUnderline)},
        {"double wave shows a wave", underline(UnderlineStyle::DoubleWave), shownUnderline(QTextCharFormat::WaveUnderline)},
        {"double shows single", underline(UnderlineStyle::Double), shownUnderline(QTextCharFormat::SingleUnderline)},
        {"words only shows single", underline(UnderlineStyle::Words), shownUnderline(QTextCharFormat::SingleUnderline)},
        {"highlight",
         [](rtf::CharFormat& f) {
             // Highlight and shading both show as a Qt background brush, so the colour alone
             // cannot tell them apart on the way back; the kind has to come back as well.
             f.backgroundKind = rtf::BackgroundKind::Highlight;
             f.background = {255, 255, 0, false};
         },
         [](const QTextCharFormat& f) { EXPECT_EQ(f.background().color(), QColor(255, 255, 0)); }},
        {"shading",
         [](rtf::CharFormat& f) {
             f.backgroundKind = rtf::BackgroundKind::Shading;
             f.background = {0, 0, 0, false};
         },
         [](const QTextCharFormat& f) { EXPECT_EQ(f.background().color(), QColor(0, 0, 0)); }},
        {"an underline of its own colour",
         [](rtf::CharFormat& f) {
             f.underline = true;
             f.underlineColor = {0, 0, 255, false};
         },
         [](const QTextCharFormat& f) {
             // Two separate properties are checked here: the line has its colour, and no text
             // colour may be set as a side effect.
             EXPECT_EQ(f.underlineColor(), QColor(0, 0, 255));
             EXPECT_EQ(f.foreground().style(), Qt::NoBrush) << "the text keeps its own colour";
         }},
        {"small capitals", [](rtf::CharFormat& f) { f.capitals = rtf::Capitals::SmallCapitals; },
         [](const QTextCharFormat& f) { EXPECT_EQ(f.fontCapitalization(), QFont::SmallCaps); }},
        {"capitals", [](rtf::CharFormat& f) { f.capitals = rtf::Capitals::AllCapitals; },
         [](const QTextCharFormat& f) { EXPECT_EQ(f.fontCapitalization(), QFont::AllUppercase); }},
        {"expanded by 3 pt is 4 pixels", [](rtf::CharFormat& f) { f.letterSpacing = 60; },
         [](const QTextCharFormat& f) {
             // Letter spacing is in twips, twentieths of a point: 60 twips are 3 pt, and at 96
             // dpi, where a pixel is 15 twips, that is 60 / 15 = 4 pixels.
             EXPECT_EQ(f.fontLetterSpacingType(), QFont::AbsoluteSpacing);
             EXPECT_DOUBLE_EQ(f.fontLetterSpacing(), 4.0);
         }},
        {"condensed off the pixel grid", [](rtf::CharFormat& f) { f.letterSpacing = -7; },
         [](const QTextCharFormat& f) { EXPECT_LT(f.fontLetterSpacing(), 0); }},
        {"raised by 3 pt in 12 pt text is a quarter of its height",
         [](rtf::CharFormat& f) { f.baselineOffset = 6; },
         [](const QTextCharFormat& f) { EXPECT_DOUBLE_EQ(f.baselineOffset(), 25.0); }},
        {"lowered, in text of an odd size",
         [](rtf::CharFormat& f) {
             // Size and offset are both in half points, and Qt takes the offset as a percentage of
             // the height. The row above gives 6 / 24 = 25 exactly; here -5 / 21 is about -23.8,
             // so only the sign is checked in Qt, while the way back must still give -5.
             f.halfPoints = 21;
             f.baselineOffset = -5;
         },
         [](const QTextCharFormat& f) { EXPECT_LT(f.baselineOffset(), 0); }},
    };
    for (const CharLookCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        const rtf::Document model = wordIn(row.look);
        QTextDocument shown;
        // The inner call fills the document before the row's expectations run, and the two checks
        // below read that same document.
        row.shown(shownFormatOfWord(model, shown));
        // Capitals are a matter of format only: small capitals and all capitals must leave the
        // stored letters in lower case.
        EXPECT_EQ(shown.toPlainText(), QStringLiteral("before word after")) << "the text keeps its case";
        EXPECT_TRUE(RichTextBridge::toModel(shown).sameContent(model)) << visibleText(RichTextBridge::toModel(shown));
    }
}

// A look Qt was given by someone else than a file (pasted, or the user's) comes back as the
// nearest model look; a kind kept for another Qt style is dropped, not misread.
TEST(RichTextLooks, QtLooksOfNoFileComeBackAsTheNearest)
{
    QTextDocument shown;
    QTextCursor cursor(&shown);
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    // Contradicts the wave set just above, as when the underline style is changed on text that
    // still has the property from before. The kind counts only while it fits the style Qt has now,
    // so Wave is expected below and not Dotted.
    format.setProperty(RichTextLooks::kUnderlineKindProperty, static_cast<int>(rtf::UnderlineStyle::Dotted));
    format.setBackground(QColor(1, 2, 3));
    cursor.insertText(QStringLiteral("x"), format);
    const rtf::CharFormat back = RichTextBridge::toModel(shown).formatAt(0);
    EXPECT_TRUE(back.underline);
    EXPECT_EQ(back.underlineStyle, rtf::UnderlineStyle::Wave);
    // A plain Qt background does not say which of the two kinds it is; without a kind of its own
    // it is read as shading.
    EXPECT_EQ(back.backgroundKind, rtf::BackgroundKind::Shading);
    EXPECT_EQ(back.background, (rtf::Color{1, 2, 3, false}));
}

struct ParagraphLookCase {
    const char* behaviour;
    // Read together with lineMultiple. When that is true, 240 stands for one line, so 360 is 150
    // percent. Otherwise the value is in twips: positive means at least, negative means exactly,
    // and 0 is single spacing.
    int lineSpacing;
    bool lineMultiple;
    // An int because QTextBlockFormat::lineHeightType() returns one.
    int heightType;
    // A percentage for ProportionalHeight and pixels for the minimum and fixed heights: 480 twips
    // / 15 = 32 pixels.
    double height;
};

// The row of -247 twips gives about 16.47 pixels, so a way back that cut the height to whole
// pixels would not return the same spacing.
TEST(RichTextLooks, LineSpacingAndBackgroundOfParagraphs)
{
    const ParagraphLookCase cases[] = {
        {"one and a half lines", 360, true, QTextBlockFormat::ProportionalHeight, 150},
        {"at least 24 pt", 480, false, QTextBlockFormat::MinimumHeight, 32},
        {"exactly 18 pt", -360, false, QTextBlockFormat::FixedHeight, 24},
        {"exactly, off the pixel grid", -247, false, QTextBlockFormat::FixedHeight, 247 / 15.0},
        {"single", 0, false, QTextBlockFormat::SingleHeight, 0},
    };
    for (const ParagraphLookCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        const rtf::Document model = build([&](rtf::DocumentBuilder& builder) {
            rtf::ParagraphFormat paragraph;
            paragraph.lineSpacing = row.lineSpacing;
            paragraph.lineMultiple = row.lineMultiple;
            paragraph.shading = {200, 220, 240, false};
            builder.setParagraphFormat(paragraph);
            builder.setCharFormat(plain());
            builder.appendAscii("shaded");
            builder.endParagraph();
            // The next paragraph would otherwise take over the shading and spacing; the check on
            // the last block relies on this reset.
            builder.setParagraphFormat({});
            builder.appendAscii("plain");
        });
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, model);
        const QTextBlockFormat first = shown.firstBlock().blockFormat();
        EXPECT_EQ(first.lineHeightType(), row.heightType);
        EXPECT_DOUBLE_EQ(first.lineHeight(), row.height);
        EXPECT_EQ(first.background().color(), QColor(200, 220, 240));
        EXPECT_EQ(shown.lastBlock().blockFormat().background().style(), Qt::NoBrush);
        EXPECT_TRUE(RichTextBridge::toModel(shown).sameContent(model));
    }
}

TEST(RichTextLooks, DefaultTabStops)
{
    rtf::Document model = build([](rtf::DocumentBuilder& builder) { builder.appendAscii("a\tb"); });
    // Set on the finished document, since the width belongs to the whole document and not to a
    // paragraph or a run.
    model.defaultTab = 1134;
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    // 1134 twips are 75.6 pixels, a width that is not whole, yet the next check wants exactly 1134
    // back.
    EXPECT_DOUBLE_EQ(shown.defaultTextOption().tabStopDistance(), 1134 / 15.0);
    EXPECT_EQ(RichTextBridge::toModel(shown).defaultTab, 1134);
    // A document that was never given a width keeps the usual one, not Qt's 80 pixels.
    EXPECT_EQ(RichTextBridge::toModel(QTextDocument()).defaultTab, 720);

    TRichEdit editor;
    // An editor that has been given no content already uses the usual width: 720 twips / 15 = 48
    // pixels.
    EXPECT_DOUBLE_EQ(editor.wholeDocument()->defaultTextOption().tabStopDistance(), 48.0);
    editor.setContent(model);
    EXPECT_DOUBLE_EQ(editor.wholeDocument()->defaultTextOption().tabStopDistance(), 1134 / 15.0);
    EXPECT_EQ(editor.content().defaultTab, 1134);
    // Clearing must drop the width of the old content along with its text, or the next text would
    // inherit 1134.
    editor.Clear();
    EXPECT_EQ(editor.content().defaultTab, 720);
}

struct HiddenCase {
    const char* behaviour;
    rtf::Document model;
    const char* shown; ///< Qt's plain text
};

// Each row compares Qt's plain text with the expected string and then the model read back with the
// one shown, so hidden text must be absent from the first and present, in place and look, in the
// second.
TEST(RichTextLooks, HiddenTextIsNotShownAndComesBack)
{
    // The format set here stays in force after the piece, so a paragraph end or line break added
    // next is made under it.
    const auto piece = [](rtf::DocumentBuilder& builder, const rtf::CharFormat& format, const char* text) {
        builder.setCharFormat(format);
        builder.appendAscii(text);
    };
    const HiddenCase cases[] = {
        {"inside a line", build([&](rtf::DocumentBuilder& b) {
             piece(b, plain(), "shown ");
             piece(b, hidden(), "secret ");
             piece(b, plain(), "text");
         }),
         "shown text"},
        {"at a paragraph's start and end", build([&](rtf::DocumentBuilder& b) {
             piece(b, hidden(), "head");
             piece(b, plain(), "one");
             piece(b, hidden(), "tail");
             // Ends the paragraph while the hidden format is still set; the two paragraphs must
             // nevertheless stay apart in what is shown.
             b.endParagraph();
             piece(b, plain(), "two");
         }),
         "one\ntwo"},
        {"a paragraph of hidden text only, and the document's end", build([&](rtf::DocumentBuilder& b) {
             piece(b, plain(), "one");
             b.endParagraph();
             // Nothing of this paragraph is visible, but the paragraph itself is: it shows as the
             // empty line in "one\n\nthree".
             piece(b, hidden(), "all hidden");
             b.endParagraph();
             piece(b, plain(), "three");
             // No visible character follows this piece, so it cannot be kept with the text after
             // it.
             piece(b, hidden(), "last");
         }),
         "one\n\nthree"},
        {"only hidden text", build([&](rtf::DocumentBuilder& b) { piece(b, hidden(), "nothing shown"); }), ""},
        {"hidden tabs, line breaks and two formats", build([&](rtf::DocumentBuilder& b) {
             piece(b, plain(), "a");
             piece(b, hidden(), "x\ty");
             // The break falls under the hidden format and must not show either. The italic piece
             // after it differs in look, so the hidden text has to come back as two formats and
             // not as one.
             b.appendLineBreak();
             rtf::CharFormat italic = hidden();
             italic.italic = true;
             piece(b, italic, "z");
             piece(b, plain(), "b");
         }),
         "ab"},
        {"before an astral character", build([&](rtf::DocumentBuilder& b) {
             piece(b, hidden(), "h");
             b.setCharFormat(plain());
             // This character takes two UTF-16 units. The hidden "h" has to come back in front of
             // the pair, not between its halves.
             b.appendText(u"\U0001F600!");
         }),
         "\U0001F600!"},
        {"a hidden paragraph end stays", build([&](rtf::DocumentBuilder& b) {
             piece(b, plain(), "one");
             b.setCharFormat(hidden());
             b.endParagraph();
             piece(b, plain(), "two");
         }),
         "one\ntwo"},
    };
    for (const HiddenCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, row.model);
        EXPECT_EQ(shown.toPlainText(), QString::fromUtf8(row.shown));
        const rtf::Document back = RichTextBridge::toModel(shown);
        EXPECT_TRUE(back.sameContent(row.model)) << visibleText(back);
    }
}

namespace {

// Pieces of text, hidden where they start with "H".
rtf::Document withHiddenPieces(std::initializer_list<const char*> pieces)
{
    return build([&](rtf::DocumentBuilder& builder) {
        for (const char* piece : pieces) {
            // The "H" is part of the text as well as the mark, so it shows up in visibleText() and
            // tells where each hidden piece ended up.
            builder.setCharFormat(piece[0] == 'H' ? hidden() : plain());
            builder.appendAscii(piece);
        }
    });
}

} // namespace

// The editor with hidden text: typing beside it neither shows it nor copies it, and Save keeps it.
TEST(RichTextLooks, TypingBesideHiddenTextKeepsItOnce)
{
    const rtf::Document model = withHiddenPieces({"H1", "ab", "H2", "cd", "H3"});
    TRichEdit editor;
    editor.setContent(model);
    editor.show();
    // At the start (before the character H1 rides on), after it, before "c" (which carries H2),
    // after "c", and at the end (after "d", which carries H3).
    for (const int position : {4, 3, 2, 1, 0}) {
        // The positions run from the end to the start, so a typed character does not shift the
        // places still to come.
        QTextCursor cursor = editor.wholeCursor();
        cursor.setPosition(position);
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_X);
    }
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("xaxbxcxdx"));
    const rtf::Document back = editor.content();
    // Each typed "x" stands next to hidden text without joining it or doubling it: the one typed
    // before "c" lands before H2, and the one typed at the end lands after H3.
    EXPECT_EQ(visibleText(back), "xH1axbxH2cxdH3x");
    for (const std::size_t typed : {0u, 4u, 6u, 10u, 14u}) {
        // Stops the test if an index is off, since the format check below would then be about some
        // other character. The indices are those of each "x" in the string above.
        ASSERT_EQ(back.text[typed], u'x');
        EXPECT_FALSE(back.formatAt(typed).hidden) << typed;
    }
    EXPECT_TRUE(back.formatAt(1).hidden);
    // The text is 15 units long and ends in a typed "x", so this is unit 13, the "3" of H3.
    EXPECT_TRUE(back.formatAt(back.text.size() - 2).hidden);
}

// Typing over a selection, made either way, keeps the hidden text beside it once: the typed
// text takes the look of the selection's last character, never of the one before it.
TEST(RichTextLooks, TypingOverASelectionKeepsTheHiddenTextBesideItOnce)
{
    const rtf::Document model = withHiddenPieces({"H1", "ab", "H2", "cd"});
    // Anchor and position are kept apart so that the same selection can be made in both
    // directions; which end the caret is at must not change the result.
    struct Case {
        int anchor, position;
        const char* saved;
    };
    // "abcd" shown; H1 rides on "a", H2 on "c".
    for (const Case& row : std::initializer_list<Case>{
             {3, 1, "H1aH2xd"}, // "bc" from its end
             {1, 3, "H1aH2xd"},
             {2, 1, "H1axH2cd"}, // "b" from its end
             {4, 3, "H1abH2cx"},
         }) {
        // A fresh editor for each row, because typing changes the content the positions refer to.
        TRichEdit editor;
        editor.setContent(model);
        editor.show();
        QTextCursor cursor = editor.wholeCursor();
        cursor.setPosition(row.anchor);
        // Moves only the caret end. With anchor 3 and position 1, "bc" is selected with the caret
        // before "b". Taking the look of "a" there would repeat H1 and lose H2; taking that of "c"
        // gives "H1aH2xd".
        cursor.setPosition(row.position, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_X);
        EXPECT_EQ(visibleText(editor.content()), row.saved) << row.anchor << "-" << row.position;
    }
}

// The user's font choice over text with the rarer looks keeps them.
TEST(RichTextLooks, ChangingTheFontKeepsTheLooks)
{
    const rtf::Document model = wordIn([](rtf::CharFormat& f) {
        f.underline = true;
        f.underlineStyle = rtf::UnderlineStyle::DoubleWave;
        f.backgroundKind = rtf::BackgroundKind::Highlight;
        f.background = {255, 255, 0, false};
        f.capitals = rtf::Capitals::SmallCapitals;
        f.letterSpacing = 20;
    });
    TRichEdit editor;
    editor.setContent(model);
    editor.selectAll();
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(14);
    font.setBold(true);
    // Asks only for an underline, not for a kind. Text that already has one keeps its kind,
    // DoubleWave here, while text without one gets Single.
    font.setUnderline(true);
    editor.setSelAttributes(font, QColor(), 0);
    const rtf::Document back = editor.content();
    // The word is looked up in the model's own text, so the index fits formatAt() whatever stands
    // before it.
    const rtf::CharFormat& word = back.formatAt(back.text.find(u"word"));
    EXPECT_TRUE(word.bold);
    // The model counts in half points, so 14 pt becomes 28.
    EXPECT_EQ(word.halfPoints, 28);
    EXPECT_EQ(word.underlineStyle, rtf::UnderlineStyle::DoubleWave);
    EXPECT_EQ(word.backgroundKind, rtf::BackgroundKind::Highlight);
    EXPECT_EQ(word.capitals, rtf::Capitals::SmallCapitals);
    EXPECT_EQ(word.letterSpacing, 20);
    EXPECT_EQ(back.formatAt(0).underlineStyle, rtf::UnderlineStyle::Single) << "newly underlined text";
}

} // namespace
