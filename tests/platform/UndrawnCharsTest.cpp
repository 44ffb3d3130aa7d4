#include "DrawnDocument.h"
#include "bridge/RichTextBridge.h"
#include "Rtf.h"
#include "TRichEdit.h"
#include "fonts/UndrawnChars.h"

#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

rtf::Document modelOf(const std::u16string& text)
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    rtf::CharFormat format;
    format.fontName = "DejaVu Sans";
    format.halfPoints = 24;
    builder.setCharFormat(format);
    builder.appendText(text);
    return document;
}

} // namespace

// Runs of control characters are drawn from their run's own font without asking every other
// font for them; they look as they did, and the text, its formats and Save are unchanged.
TEST(UndrawnChars, ControlCharactersLookAndComeBackAsTheyWere)
{
    const std::u16string texts[] = {
        u"a\0\0b"s,              // NULs between letters
        u"\0\0\0"s,              // nothing else
        u"x\x01\tc\x7F\x85\x1B"s, // other C0 and C1 controls, a tab among them stays drawn
        u"\0\u00E9t\0e \u65E5\u672C"s, // letters after a NUL, some from another font
    };
    for (const std::u16string& text : texts) {
        const rtf::Document model = modelOf(text);
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, model);
        EXPECT_TRUE(RichTextBridge::toModel(shown).sameContent(model));

        int undrawnRuns = 0;
        for (auto fragment = shown.begin().begin(); !fragment.atEnd(); ++fragment) {
            const QString piece = fragment.fragment().text();
            const bool allUndrawn = std::all_of(piece.begin(), piece.end(),
                                                [](QChar c) { return UndrawnChars::isUndrawn(c.unicode()); });
            EXPECT_EQ(UndrawnChars::lacksFallback(fragment.fragment().charFormat()), allUndrawn) << piece.size();
            undrawnRuns += allUndrawn;
        }
        EXPECT_GT(undrawnRuns, 0);

        // The same document with the fallback on everywhere draws the same pixels.
        QTextDocument usual;
        RichTextBridge::fillDocument(usual, model);
        std::vector<QTextFragment> fragments;
        for (auto fragment = usual.begin().begin(); !fragment.atEnd(); ++fragment)
            fragments.push_back(fragment.fragment());
        for (const QTextFragment& fragment : fragments) {
            QTextCursor run(&usual);
            run.setPosition(fragment.position());
            run.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            run.setCharFormat(UndrawnChars::withFallback(fragment.charFormat()));
        }
        ASSERT_TRUE(std::none_of(fragments.begin(), fragments.end(), [&](const QTextFragment& fragment) {
            QTextCursor run(&usual);
            run.setPosition(fragment.position() + 1);
            return UndrawnChars::lacksFallback(run.charFormat());
        }));
        EXPECT_EQ(drawnDocument(shown, {400, 60}), drawnDocument(usual, {400, 60}));
    }
}

// A letter typed after a NUL is looked for in the other fonts as usual, and Save keeps the NUL.
TEST(UndrawnChars, TypingAfterAControlCharacterKeepsTheFallback)
{
    TRichEdit editor;
    editor.setContent(modelOf(u"a\0"s));
    editor.show();
    QTextCursor cursor = editor.wholeCursor();
    cursor.setPosition(2);
    editor.setTextCursor(cursor);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QTextCursor typed(editor.wholeDocument());
    typed.setPosition(3);
    EXPECT_FALSE(UndrawnChars::lacksFallback(typed.charFormat()));
    EXPECT_EQ(editor.content().text, u"a\0x"s);
}
