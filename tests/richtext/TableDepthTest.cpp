// Tables nested in tables: shown as deep as their content affords, deeper ones flattened into
// the cell of the deepest shown, every word kept; shallower nesting comes back unchanged.

#include "NestedTables.h"
#include "bridge/RichTextBridge.h"
#include "large/Thresholds.h"
#include "Rtf.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

int qtDepth(QTextFrame* frame)
{
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, qtDepth(child));
    return deepest + (qobject_cast<QTextTable*>(frame) ? 1 : 0);
}

std::size_t modelDepth(const rtf::Document& document)
{
    std::size_t deepest = 0;
    for (const rtf::Table& table : document.tables)
        deepest = std::max(deepest, table.depth);
    return deepest;
}

rtf::Document read(const std::string& rtf)
{
    std::optional<rtf::Document> document = rtf::readRtf(rtf);
    EXPECT_TRUE(document.has_value());
    return document ? std::move(*document) : rtf::Document();
}

} // namespace

TEST(TableDepth, DeepNestingIsShownFlattenedWithEveryWordInTheDeepestCell)
{
    struct Case {
        const char* behaviour;
        int depth;
        int wordsPerLevel;
    };
    const Case cases[] = {
        {"20 deep, past the reader's own limit of 16", 20, 1},
        {"50 deep, as Word writes it", 50, 1},
        {"500 deep", 500, 1},
        {"12 deep with a paragraph of words a level", 12, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const rtf::Document model = read(wordNestedTables(c.depth, c.wordsPerLevel));
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, model);
        const int depth = qtDepth(shown.rootFrame());
        EXPECT_GE(depth, 2);
        EXPECT_LE(depth, Thresholds::kDeepestTable);

        // The innermost word stands in a cell of the deepest table shown, as ordinary text.
        const QTextCursor innermost = shown.find(QStringLiteral("text%1").arg(c.depth));
        ASSERT_FALSE(innermost.isNull());
        int around = 0;
        for (QTextFrame* frame = innermost.currentFrame(); frame; frame = frame->parentFrame())
            around += qobject_cast<QTextTable*>(frame) ? 1 : 0;
        EXPECT_EQ(around, depth);

        // Taken back (as saving does), the model has the nesting shown and every word.
        const rtf::Document back = RichTextBridge::toModel(shown);
        EXPECT_EQ(modelDepth(back), std::size_t(depth));
        const std::string text = rtf::visibleText(back);
        for (int level = 1; level <= c.depth; ++level) {
            const std::string word = "text" + std::to_string(level);
            std::size_t count = 0;
            for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
                count += at + word.size() == text.size() || !std::isdigit(static_cast<unsigned char>(text[at + word.size()]));
            EXPECT_EQ(count, std::size_t(c.wordsPerLevel)) << word;
        }
    }
}

TEST(TableDepth, NestingTheContentAffordsComesBackUnchanged)
{
    struct Case {
        const char* behaviour;
        std::string rtf;
    };
    // A long document whose tables lie two deep: their layout costs twice that of its text laid
    // out flat, which grows with the document, not with its depth.
    std::string longCells = "{\\rtf1\\trowd\\cellx5000\n";
    for (int row = 0; row < 300; ++row) {
        longCells += "\\pard\\intbl\\itap2";
        for (int word = 0; word < 150; ++word)
            longCells += " parola";
        longCells += "\\nestcell{\\*\\nesttableprops\\trowd\\cellx4000\\nestrow}\n";
    }
    longCells += "\\pard\\intbl\\itap1 fine\\cell\\row\\pard\\par}";
    const Case cases[] = {
        {"eight deep, Word's way", wordNestedTables(Thresholds::kDeepestTable)},
        {"a long document two deep", longCells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const rtf::Document model = read(c.rtf);
        QTextDocument shown;
        RichTextBridge::fillDocument(shown, model);
        EXPECT_EQ(std::size_t(qtDepth(shown.rootFrame())), modelDepth(model));
        const rtf::Document back = RichTextBridge::toModel(shown);
        EXPECT_EQ(rtf::visibleText(back), rtf::visibleText(model));
        EXPECT_TRUE(back.tables == model.tables);
    }
}
