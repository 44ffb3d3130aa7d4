#include "DrawnDocument.h"
#include "bridge/RichTextBridge.h"
#include "Rtf.h"
#include "fonts/FaceStandIns.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

rtf::CharFormat look(const std::string& face, int pitchAndFamily, bool bold, bool italic, int halfPoints)
{
    rtf::CharFormat format;
    format.fontName = face;
    format.pitchAndFamily = pitchAndFamily;
    format.charset = pitchAndFamily ? 0 : 2;
    format.bold = bold;
    format.italic = italic;
    format.halfPoints = halfPoints;
    return format;
}

// One line per look, each in its own face.
rtf::Document lines(const std::vector<rtf::CharFormat>& looks)
{
    rtf::Document document;
    rtf::DocumentBuilder builder(document);
    for (const rtf::CharFormat& format : looks) {
        builder.setCharFormat(format);
        builder.appendAscii("Hamburgefonstiv 0123 \xC3\xA9");
        builder.endParagraph();
    }
    return document;
}

// The document as Qt was given it before: every run in the face the file names.
void giveNamedFaces(QTextDocument& document, const rtf::Document& model)
{
    std::size_t line = 0;
    for (QTextBlock block = document.begin(); block.isValid() && line < model.charFormats.size();
         block = block.next(), ++line) {
        QTextCursor run(block);
        run.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format = run.charFormat();
        format.setFontFamilies(QStringList{QString::fromStdString(model.formatAt(std::size_t(block.position())).fontName)});
        run.setCharFormat(format);
    }
}

} // namespace

// A face this system is missing is given to Qt as the installed face Qt draws it with: the
// document looks the same, and Save names the face the file named.
TEST(FaceStandIns, MissingFacesLookAsBeforeAndAreSavedAsNamed)
{
    const rtf::Document model = lines({
        look("Face Nobody Has", 0, false, false, 24),
        look("Face Nobody Has", 0x20, true, false, 24),   // swiss
        look("Roman Nobody Has", 0x12, false, true, 30),  // roman, variable pitch
        look("Mono Nobody Has", 0x31, false, false, 20),  // modern, fixed pitch
        look(std::string(256, 'F'), 0, true, true, 24),
        look("Courier New", 0, false, false, 24),         // an alias of fontconfig's, where missing
        look("DejaVu Sans", 0, false, false, 24),         // installed
    });
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    EXPECT_TRUE(RichTextBridge::toModel(shown).sameContent(model));
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
        const QString family = QTextCursor(block).charFormat().fontFamilies().toStringList().value(0);
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    }

    QTextDocument named;
    RichTextBridge::fillDocument(named, model);
    giveNamedFaces(named, model);
    ASSERT_EQ(QTextCursor(named.begin()).charFormat().fontFamilies().toStringList().value(0),
              QStringLiteral("Face Nobody Has"));
    EXPECT_EQ(drawnDocument(shown, {500, 400}), drawnDocument(named, {500, 400}));
}

// Past the first faces a document is asked for, a missing face is shown as Qt draws a name it
// knows nothing of, without a search of its own: it looks as Qt's own search for it shows it,
// and Save names it as the file did.
TEST(FaceStandIns, FacesPastTheAskedOnesLookAsBefore)
{
    rtf::Document model;
    rtf::DocumentBuilder builder(model);
    for (int face = 0; face < FaceStandIns::kMostAsked; ++face) {
        builder.setCharFormat(look("Asked Face " + std::to_string(face), 0, false, false, 2));
        builder.appendAscii("ab");
    }
    builder.endParagraph();
    for (const rtf::CharFormat& late : {
             look("Late Face", 0, false, false, 24),
             look("Late Roman", 0x12, false, true, 30),   // roman, variable pitch
             look("Late Mono", 0x31, true, false, 20),    // modern, fixed pitch
             look(std::string(256, 'G'), 0x20, true, true, 24), // swiss
             look("Asked Face 3", 0, false, false, 24),   // asked already
             look("dejavu sans", 0, false, false, 24),    // installed, named in another case
         }) {
        builder.setCharFormat(late);
        builder.appendAscii("Hamburgefonstiv 0123 \xC3\xA9");
        builder.endParagraph();
    }
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    EXPECT_TRUE(RichTextBridge::toModel(shown).sameContent(model));
    for (QTextBlock block = shown.begin().next(); block.isValid(); block = block.next()) {
        const QString family = QTextCursor(block).charFormat().fontFamilies().toStringList().value(0);
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    }
    EXPECT_EQ(QTextCursor(shown.findBlockByNumber(6)).charFormat().fontFamilies().toStringList().value(0),
              QStringLiteral("dejavu sans"));

    // The same document with every run in the face the file names, for Qt to search.
    QTextDocument named;
    RichTextBridge::fillDocument(named, model);
    struct Run {
        int start;
        int end;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock block = named.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            runs.push_back({fragment.fragment().position(),
                            fragment.fragment().position() + fragment.fragment().length(),
                            fragment.fragment().charFormat()});
    for (Run& run : runs) {
        QTextCursor cursor(&named);
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        run.format.setFontFamilies(QStringList{run.format.stringProperty(RichTextBridge::kMetricsFaceProperty)});
        cursor.setCharFormat(run.format);
    }
    ASSERT_EQ(QTextCursor(named.findBlockByNumber(5)).charFormat().fontFamilies().toStringList().value(0),
              QStringLiteral("Asked Face 3"));
    EXPECT_EQ(drawnDocument(shown, {600, 400}), drawnDocument(named, {600, 400}));
}
