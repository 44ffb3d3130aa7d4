#include "DrawnDocument.h"
#include "RichTextBridge.h"
#include "Rtf.h"
#include "ShownFaces.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
TEST(ShownFaces, MissingFacesLookAsBeforeAndAreSavedAsNamed)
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

// A document naming more faces than are worth asking for keeps them all as named.
TEST(ShownFaces, ThousandsOfFacesAreGivenAsNamed)
{
    std::vector<rtf::CharFormat> looks;
    for (std::size_t face = 0; face <= ShownFaces::kMostFaces; ++face)
        looks.push_back(look("Many Faces " + std::to_string(face), 0, false, false, 24));
    const rtf::Document model = lines(looks);
    QTextDocument shown;
    RichTextBridge::fillDocument(shown, model);
    EXPECT_EQ(QTextCursor(shown.begin()).charFormat().fontFamilies().toStringList().value(0),
              QStringLiteral("Many Faces 0"));
    EXPECT_TRUE(RichTextBridge::toModel(shown).sameContent(model));
}
