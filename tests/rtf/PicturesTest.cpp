// Pictures of every format: what the reader keeps of each, and that the writer gives it back.

#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// ZNS_TEST_DATA has to be a string literal or something else a path can be built from, since the
// fixtures are found below it and not relative to the working directory.
const std::filesystem::path kPictures = std::filesystem::path(ZNS_TEST_DATA) / "pictures";

// Reads in binary mode, so no platform changes line ends inside image bytes or \bin data. A file
// that does not open gives an empty string and no error; the mismatch then shows in the caller's
// checks.
std::string fileBytes(const std::string& name)
{
    std::ifstream in(kPictures / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns a value, so the ASSERT macros, which need a void function, cannot be used here. A
// fixture that does not read is recorded as a failure and replaced by an empty document, and the
// caller runs on: callers must check the number of pictures or index with at(), which throws,
// before using one.
rtf::Document readFixture(const std::string& name)
{
    const std::string bytes = fileBytes(name);
    std::optional<rtf::Document> document = rtf::readRtf(bytes);
    if (!document) {
        ADD_FAILURE() << name << " does not read";
        return {};
    }
    // The move is needed to avoid a copy of the picture bytes: *document is an lvalue inside the
    // optional.
    return std::move(*document);
}

// The size is the shown one in twips, after scaling and cropping, not the goal size in the file. A
// null file means that the bytes are not compared, just required to be there.
struct Expected {
    rtf::PictureFormat format;
    const char* file; ///< the image file whose bytes the picture holds
    int width;
    int height;
};

// An empty twin is a check too: the picture must then have none.
struct FixtureCase {
    const char* fixture;
    Expected picture;
    std::optional<Expected> twin;
};

// Where no goal size is given, the size is derived. In binary.rtf 3 by 2 pixels at 96 dpi are 15
// twips each, so 45 by 30. In emf.rtf 2000 hundredths of a millimetre are 2000 * 1440 / 2540 =
// 1133.9 twips, and half of that, with the fraction dropped, is 566. In wmf.rtf the goal width of
// 1000 loses 100 on the left and on the right, which leaves 800; the height is not cropped.
const FixtureCase kFixtures[] = {
    {"png.rtf", {rtf::PictureFormat::Png, "tiny.png", 900, 600}, {}},
    {"jpeg.rtf", {rtf::PictureFormat::Jpeg, "tiny.jpg", 900, 600}, {}},       // goal scaled by 200 %
    {"dib.rtf", {rtf::PictureFormat::Dib, "tiny.dib", 900, 600}, {}},
    {"wbitmap.rtf", {rtf::PictureFormat::Bitmap, "tiny.bmp", 900, 600}, {}},
    {"wmf.rtf", {rtf::PictureFormat::Wmf, "tiny.wmf", 800, 500}, {}},          // cropped 100 twips each side
    {"emf.rtf", {rtf::PictureFormat::Emf, "tiny.emf", 566, 283}, {}},          // \picw in 1/100 mm, at 50 %
    {"binary.rtf", {rtf::PictureFormat::Png, "tiny.png", 45, 30}, {}},         // \bin bytes, pixels at 96 dpi
    {"emf-png-pair.rtf", {rtf::PictureFormat::Emf, "tiny.emf", 1134, 567}, Expected{rtf::PictureFormat::Png, "tiny.png", 1134, 567}},
    {"libreoffice-pair.rtf", {rtf::PictureFormat::Png, "tiny.png", 900, 600}, Expected{rtf::PictureFormat::Wmf, nullptr, 900, 600}},
};

// Uses EXPECT throughout, so one wrong member does not hide the others; where names the fixture,
// as the same line serves all rows.
void expectPicture(const rtf::Picture& picture, const Expected& expected, const std::string& where)
{
    EXPECT_EQ(picture.format, expected.format) << where;
    if (expected.file != nullptr)
        EXPECT_EQ(picture.data, fileBytes(expected.file)) << where;
    else
        EXPECT_FALSE(picture.data.empty()) << where;
    EXPECT_EQ(picture.widthTwips, expected.width) << where;
    EXPECT_EQ(picture.heightTwips, expected.height) << where;
}

TEST(Pictures, EachFormatIsReadWithItsBytesAndShownSize)
{
    for (const FixtureCase& row : kFixtures) {
        const rtf::Document document = readFixture(row.fixture);
        EXPECT_EQ(rtftest::visible(document), "Prima ▣ dopo") << row.fixture;
        // Has to stop the test here: front() on an empty list is undefined.
        ASSERT_EQ(document.pictures.size(), 1u) << row.fixture;
        const rtf::Picture& picture = document.pictures.front();
        expectPicture(picture, row.picture, row.fixture);
        // A pair counts as one picture whose second form hangs below it in twin, so the document's
        // list still has one entry. The twin itself must not carry a further one.
        ASSERT_EQ(picture.twin.size(), row.twin ? 1u : 0u) << row.fixture;
        if (row.twin) {
            expectPicture(picture.twin.front(), *row.twin, std::string(row.fixture) + " twin");
            EXPECT_TRUE(picture.twin.front().twin.empty());
        }
    }
    const rtf::Picture wmf = readFixture("wmf.rtf").pictures.at(0);
    EXPECT_EQ(wmf.formatParameter, 8) << "the mapping mode of \\wmetafile8";
    EXPECT_EQ(wmf.cropLeft, 100);
    EXPECT_EQ(wmf.cropRight, 100);
}

// Save of an unedited file: every picture in its own format, bytes, size words, scaling,
// cropping and twin, so that reading the saved file gives the very same pictures.
TEST(Pictures, WrittenBackInTheirOwnFormatAndWords)
{
    for (const FixtureCase& row : kFixtures) {
        const rtf::Document document = readFixture(row.fixture);
        const std::string written = rtf::writeRtf(document);
        const std::optional<rtf::Document> again = rtf::readRtf(written);
        ASSERT_TRUE(again) << row.fixture;
        ASSERT_EQ(again->pictures.size(), 1u) << row.fixture;
        // The whole pictures are compared, so a word lost in writing shows even where the shown
        // size comes out the same.
        EXPECT_EQ(again->pictures.front(), document.pictures.front()) << row.fixture << "\n" << written;
        EXPECT_TRUE(again->sameContent(document)) << row.fixture;
    }
    // Equality after reading cannot tell which words were written, so the text itself is searched
    // too. The strings fix the order of the words, the line break before the data and its first
    // hex digits. In the pair the first form goes into \shppict and its twin into \nonshppict;
    // emf.rtf, which relies on \picw and \picscalex, must not gain a goal size.
    const std::string pair = rtf::writeRtf(readFixture("emf-png-pair.rtf"));
    EXPECT_NE(pair.find("{\\*\\shppict{\\pict\\emfblip\\picw2000\\pich1000\\picwgoal1134\\pichgoal567\r\n0100"), std::string::npos) << pair;
    EXPECT_NE(pair.find("}}{\\nonshppict{\\pict\\pngblip\\picw3\\pich2\\picwgoal1134\\pichgoal567\r\n89504e47"), std::string::npos) << pair;
    const std::string wmf = rtf::writeRtf(readFixture("wmf.rtf"));
    EXPECT_NE(wmf.find("{\\pict\\wmetafile8\\picw1764\\pich882\\picwgoal1000\\pichgoal500\\piccropl100\\piccropr100\r\n"), std::string::npos) << wmf;
    const std::string emf = rtf::writeRtf(readFixture("emf.rtf"));
    EXPECT_NE(emf.find("{\\pict\\emfblip\\picw2000\\pich1000\\picscalex50\\picscaley50\r\n"), std::string::npos) << emf;
    const std::string dib = rtf::writeRtf(readFixture("dib.rtf"));
    EXPECT_NE(dib.find("{\\pict\\dibitmap0\\picw3\\pich2\\picwgoal900\\pichgoal600\r\n28000000"), std::string::npos) << dib;
}

TEST(Pictures, ShapeAndPlainFormsPairOnlyWhenTheyFollowEachOther)
{
    // The two forms differ in format and data, so they cannot be taken for one another. The data
    // is a stub of two bytes: nothing here needs an image that can be drawn.
    const std::string emf = "{\\pict\\emfblip\\picw2000\\pich1000 0102}";
    const std::string png = "{\\pict\\pngblip\\picw3\\pich2 0304}";
    struct Case {
        const char* behaviour;
        std::string rtf;
        const char* text;
        std::size_t twins; ///< pictures with a twin
    } const cases[] = {
        {"a pair is one picture", "{\\rtf1 a{\\*\\shppict" + emf + "}{\\nonshppict" + png + "}b}", "a▣b", 1},
        {"a plain form alone is a picture", "{\\rtf1 a{\\nonshppict" + png + "}b}", "a▣b", 0},
        {"text between: two pictures", "{\\rtf1 {\\*\\shppict" + emf + "}x{\\nonshppict" + png + "}}", "▣x▣", 0},
        {"two plain forms: the second is a picture", "{\\rtf1 {\\*\\shppict" + emf + "}{\\nonshppict" + png + "}{\\nonshppict" + png + "}}", "▣▣", 1},
        {"a shape form of no format leaves the plain form", "{\\rtf1 {\\*\\shppict{\\pict 0102}}{\\nonshppict" + png + "}}", "▣", 0},
        {"a shape form alone", "{\\rtf1 {\\*\\shppict" + emf + "}}", "▣", 0},
        {"an embedded object shows as its result", "{\\rtf1 a{\\object\\objemb{\\*\\objclass Paint.Picture}{\\*\\objdata 0102}{\\result " + png + "}}b}", "a▣b", 0},
    };
    for (const Case& row : cases) {
        const rtf::Document document = rtf::readRtf(row.rtf).value();
        EXPECT_EQ(rtftest::visible(document), row.text) << row.behaviour;
        // Sums the sizes of the twin lists, so a picture that wrongly took two twins would also
        // make the count differ.
        std::size_t twins = 0;
        for (const rtf::Picture& picture : document.pictures)
            twins += picture.twin.size();
        EXPECT_EQ(twins, row.twins) << row.behaviour;
        rtftest::expectWellFormed(document);
        // Written and read once more, because a picture without a twin must not come back paired
        // or dropped.
        const rtf::Document again = rtf::readRtf(rtf::writeRtf(document)).value();
        EXPECT_TRUE(again.sameContent(document)) << row.behaviour;
    }
}

// A picture whose shown size changed (or that never came from a file) is written with a goal
// size that shows it so, keeping its cropping; one whose size did not change keeps its words.
TEST(Pictures, ChangedSizeIsWrittenAsAGoal)
{
    rtf::Document document = readFixture("wmf.rtf");
    rtf::Picture& picture = document.pictures.at(0);
    // Just the shown width is changed. The crops are kept, so the goal must make up for them: 1600
    // + 100 + 100 = 1800, while the height stays at 500.
    picture.widthTwips = 1600;
    const std::string written = rtf::writeRtf(document);
    EXPECT_NE(written.find("\\wmetafile8\\picw1764\\pich882\\picwgoal1800\\pichgoal500\\piccropl100\\piccropr100"), std::string::npos) << written;
    const rtf::Picture again = rtf::readRtf(written).value().pictures.at(0);
    EXPECT_EQ(again.widthTwips, 1600);
    EXPECT_EQ(again.heightTwips, 500);
    // Uses samePicture and not == as for unedited files: the goal width is now 1800 where the
    // fixture had 1000.
    EXPECT_TRUE(rtf::samePicture(again, picture));

    rtf::Document scaled = readFixture("jpeg.rtf");
    // Each side is decided by itself. The height goes from 600 to 300 and is written as a goal at
    // 100 %, while the untouched width keeps its 200 % and still shows as 900.
    scaled.pictures.at(0).heightTwips = 300;
    const rtf::Picture back = rtf::readRtf(rtf::writeRtf(scaled)).value().pictures.at(0);
    EXPECT_EQ(back.widthTwips, 900) << "the side that did not change keeps its scaling";
    EXPECT_EQ(back.scaleX, 200);
    EXPECT_EQ(back.heightTwips, 300);
    EXPECT_EQ(back.scaleY, 100);
}

TEST(Pictures, OddSizeWordsStayWithinBounds)
{
    // The expected text is the shown width in twips. Crops of 90 + 90 on 100 would give -80 and
    // stop at 0, while negative crops give 100 + 50 + 50 = 200. The huge metafile size is limited
    // before its conversion: 1000000 * 1440 / 2540 = 566929. In the last row the 16 is ignored and
    // 100 * 1440 / 2540 = 56.7 becomes 56.
    const rtftest::TextCase cases[] = {
        {"crops larger than the picture", "{\\rtf1 {\\pict\\pngblip\\picwgoal100\\piccropl90\\piccropr90 00}}", "0"},
        {"negative crops add a margin", "{\\rtf1 {\\pict\\pngblip\\picwgoal100\\piccropl-50\\piccropr-50 00}}", "200"},
        {"huge scale", "{\\rtf1 {\\pict\\dibitmap0\\picwgoal999999999\\picscalex999999 00}}", "1000000"},
        {"huge metafile size", "{\\rtf1 {\\pict\\emfblip\\picw2147483647 00}}", "566929"},
        {"a number after a format word that takes none", "{\\rtf1 {\\pict\\emfblip16\\picw100 00}}", "56"},
    };
    for (const rtftest::TextCase& row : cases) {
        const rtf::Document document = rtf::readRtf(row.rtf).value();
        ASSERT_EQ(document.pictures.size(), 1u) << row.behaviour;
        EXPECT_EQ(std::to_string(document.pictures[0].widthTwips), row.text) << row.behaviour;
        const rtf::Document again = rtf::readRtf(rtf::writeRtf(document)).value();
        // A limited size must also survive writing: the second reading has to give an equal
        // picture, not one limited differently.
        EXPECT_EQ(again.pictures.at(0), document.pictures[0]) << row.behaviour;
    }
}

} // namespace
