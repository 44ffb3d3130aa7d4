/*
 * Builds the control words that open a picture's group, reading the pixel size from the image data
 * where the picture states none. pictureWords writes the format word, then has sideWords settle
 * pixels, goal and scale for each side, with the size from imageSize as a fallback. Words that
 * still give the shown size are kept; otherwise a new goal is worked out at 100 percent. The byte
 * readers leave length checks to their callers, so each parser tests the size before it reads.
 */
#include "WriterPictures.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace rtf::writer {

namespace {

// The cast to unsigned char matters where char is signed: a byte from 0x80 up would otherwise
// spread its sign over the higher bits. Bytes 01 2C give 300.
std::uint32_t bigEndian(std::string_view bytes, std::size_t offset, std::size_t length)
{
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < length; ++index)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

// The size in the IHDR chunk, which a PNG file must start with.
std::optional<PixelSize> pngSize(std::string_view data)
{
    // The 24 bytes are the signature (8), the chunk's length (4) and type (4), then width and
    // height (4 each). That puts the type at 12, the width at 16 and the height at 20.
    if (data.size() < 24 || !data.starts_with("\x89PNG\r\n\x1a\n") || data.substr(12, 4) != "IHDR")
        return std::nullopt;
    // The fields are unsigned 32-bit, so larger values are capped to keep the int from turning
    // negative.
    return PixelSize{static_cast<int>(std::min<std::uint32_t>(bigEndian(data, 16, 4), INT32_MAX)),
                     static_cast<int>(std::min<std::uint32_t>(bigEndian(data, 20, 4), INT32_MAX))};
}

// The size in the first start-of-frame segment, found by stepping over the segments before it.
std::optional<PixelSize> jpegSize(std::string_view data)
{
    if (!data.starts_with("\xFF\xD8"))
        return std::nullopt;
    std::size_t position = 2;
    // Four bytes cover a marker and the length after it. Each pass moves forward by at least one
    // byte, so the loop ends on any input.
    while (position + 4 <= data.size()) {
        if (static_cast<unsigned char>(data[position]) != 0xFF)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(data[position + 1]);
        if (marker == 0xFF) {
            ++position; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            position += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // the image ends, or its data starts, before any frame header
        const std::size_t length = bigEndian(data, position + 2, 2);
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditions).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The seven bytes are length (2), precision (1), height (2) and width (2). Height is
            // stored first, so width is read from position + 7 and ends just before position + 9.
            if (length < 7 || position + 9 > data.size())
                return std::nullopt;
            return PixelSize{static_cast<int>(bigEndian(data, position + 7, 2)), static_cast<int>(bigEndian(data, position + 5, 2))};
        }
        if (length < 2)
            return std::nullopt;
        // The length counts its own two bytes but not the marker's two: a segment at 2 with length
        // 16 is followed by one at 20.
        position += 2 + length;
    }
    return std::nullopt;
}

std::uint32_t littleEndian(std::string_view bytes, std::size_t offset, std::size_t length)
{
    std::uint32_t value = 0;
    for (std::size_t index = length; index-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

// A BITMAPINFOHEADER (or its larger successors) or an OS/2 BITMAPCOREHEADER at `offset`.
std::optional<PixelSize> bitmapInfoSize(std::string_view data, std::size_t offset)
{
    if (data.size() < offset + 16)
        return std::nullopt;
    // The first field is the header's own size, which tells the layouts apart: 12 means 16-bit
    // width and height, 40 or more means signed 32-bit ones.
    const std::uint32_t header = littleEndian(data, offset, 4);
    if (header == 12)
        return PixelSize{static_cast<int>(littleEndian(data, offset + 4, 2)), static_cast<int>(littleEndian(data, offset + 6, 2))};
    if (header < 40 || data.size() < offset + 12)
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(littleEndian(data, offset + 4, 4));
    const auto height = static_cast<std::int32_t>(littleEndian(data, offset + 8, 4)); // negative: rows top down
    // INT32_MIN has no positive counterpart, so negating it below would overflow. A height of 0
    // passes here; sideWords tests for it.
    if (width <= 0 || height == INT32_MIN)
        return std::nullopt;
    return PixelSize{width, height < 0 ? -height : height};
}

void appendWord(std::string& words, std::string_view word, int parameter)
{
    words += '\\';
    words += word;
    words += std::to_string(parameter);
}

// One side's numbers as they will be written: pixels and goal are 0 when there is none, the goal
// is in twips and the scale in percent.
struct Side {
    int pixels = 0;
    int goal = 0;
    int scale = 100;
};

// The words of one side: as read while they still give the shown size; else a goal that gives it,
// unscaled, over the pixels the image has.
Side sideWords(const Picture& picture, bool horizontal, std::optional<PixelSize> header)
{
    const int shown = horizontal ? picture.widthTwips : picture.heightTwips;
    Side side{horizontal ? picture.pixelWidth : picture.pixelHeight, horizontal ? picture.goalWidth : picture.goalHeight,
              horizontal ? picture.scaleX : picture.scaleY};
    if (pictureShownTwips(picture, horizontal) == shown)
        return side;
    // Summed in 64 bits so that two large crops cannot overflow before the clamp.
    const std::int64_t crops = horizontal ? std::int64_t(picture.cropLeft) + picture.cropRight
                                          : std::int64_t(picture.cropTop) + picture.cropBottom;
    side.scale = 100;
    // The goal measures the uncropped image, so the crops are added back: 1440 twips shown with
    // crops of 100 and 50 need a goal of 1590.
    side.goal = static_cast<int>(std::clamp<std::int64_t>(shown + crops, 0, kMaxTwips));
    if (side.goal == 0) {
        // A goal of 0 reads as none, and the shown size then comes from the pixels: none either.
        side.pixels = 0;
        return side;
    }
    // A pixel count the picture already has is kept, as the new goal alone sets the size.
    if (side.pixels == 0) {
        const bool metafile = picture.format == PictureFormat::Emf || picture.format == PictureFormat::Wmf;
        // Both header sides must be positive, or neither is used. Without them the count is
        // derived from the goal: for a metafile in hundredths of a millimetre, 2540 to the inch
        // against 1440 twips, so a goal of 1440 gives 2540.
        if (header && header->width > 0 && header->height > 0)
            side.pixels = horizontal ? header->width : header->height;
        else
            side.pixels = metafile ? static_cast<int>(std::int64_t(side.goal) * 2540 / 1440) : side.goal / kTwipsPerPixel;
    }
    return side;
}

} // namespace

std::optional<PixelSize> imageSize(PictureFormat format, std::string_view data)
{
    switch (format) {
    case PictureFormat::Png: return pngSize(data);
    case PictureFormat::Jpeg: return jpegSize(data);
    case PictureFormat::Dib: return bitmapInfoSize(data, 0);
    // A bitmap may come with its 14-byte file header, which starts with BM; the info header then
    // follows it.
    case PictureFormat::Bitmap: return data.starts_with("BM") ? bitmapInfoSize(data, 14) : bitmapInfoSize(data, 0);
    default: return std::nullopt;
    }
}

std::string pictureWords(const Picture& picture)
{
    std::string words = "\\pict";
    switch (picture.format) {
    case PictureFormat::Png: words += "\\pngblip"; break;
    case PictureFormat::Jpeg: words += "\\jpegblip"; break;
    case PictureFormat::Dib: appendWord(words, "dibitmap", picture.formatParameter); break;
    case PictureFormat::Bitmap: appendWord(words, "wbitmap", picture.formatParameter); break;
    case PictureFormat::Emf: words += "\\emfblip"; break;
    case PictureFormat::Wmf: appendWord(words, "wmetafile", picture.formatParameter); break;
    case PictureFormat::MacPict: words += "\\macpict"; break;
    case PictureFormat::Os2Metafile: appendWord(words, "pmmetafile", picture.formatParameter); break;
    }
    // Parsed once and shared, so both sides work from the same header.
    const std::optional<PixelSize> header = imageSize(picture.format, picture.data);
    const Side width = sideWords(picture, true, header);
    const Side height = sideWords(picture, false, header);
    // \picw and \pich are the image's own pixels (hundredths of a millimetre for metafiles); readers
    // scale them to \picwgoal and \pichgoal.
    if (width.pixels > 0 || (width.goal == 0 && picture.widthTwips == 0))
        appendWord(words, "picw", width.pixels);
    // A zero count is written only when the side has neither a goal nor a shown size; otherwise
    // the word is left out.
    if (height.pixels > 0 || (height.goal == 0 && picture.heightTwips == 0))
        appendWord(words, "pich", height.pixels);
    if (width.goal > 0)
        appendWord(words, "picwgoal", width.goal);
    if (height.goal > 0)
        appendWord(words, "pichgoal", height.goal);
    // 100 is what readers assume without the word, so only other scales are written.
    if (width.scale != 100)
        appendWord(words, "picscalex", width.scale);
    if (height.scale != 100)
        appendWord(words, "picscaley", height.scale);
    const std::pair<const char*, int> crops[] = {{"piccropl", picture.cropLeft}, {"piccropr", picture.cropRight},
                                                 {"piccropt", picture.cropTop}, {"piccropb", picture.cropBottom}};
    // Crops go out as the picture has them, in step with sideWords, which counted them into the
    // goal; 0 is the default and needs no word.
    for (const auto& [word, value] : crops) {
        if (value != 0)
            appendWord(words, word, value);
    }
    return words;
}

} // namespace rtf::writer
