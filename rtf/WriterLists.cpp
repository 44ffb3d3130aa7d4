/*
 * Builds the RTF of lists as strings: the header's list and override tables, the words that tie a
 * paragraph to a list, and the label text that goes with it. The tables number a list by its
 * position plus one, and a paragraph's list number is written unchanged as \ls, so both must count
 * alike, with 0 meaning no list. No state is kept between calls.
 */
#include "WriterLists.h"

#include <cstdio>

namespace rtf::writer {

namespace {

// Printable ASCII as it is, the rest as \uN? (so that a bullet is always the Unicode bullet,
// whatever face the reader shows the label in).
void appendText(std::string& out, char16_t unit)
{
    // These three characters start RTF syntax, so an unescaped one in a label would open or close
    // a group.
    if (unit == u'\\' || unit == u'{' || unit == u'}') {
        out += '\\';
        out += static_cast<char>(unit);
    } else if (unit >= 0x20 && unit < 0x7F) {
        out += static_cast<char>(unit);
    } else {
        out += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
    }
}

std::string hexByte(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\'%02x", value & 0xFF);
    return text;
}

int numberFormat(NumberStyle style)
{
    switch (style) {
    case NumberStyle::Bullet: return 23;
    case NumberStyle::Decimal: return 0;
    case NumberStyle::UpperRoman: return 1;
    case NumberStyle::LowerRoman: return 2;
    case NumberStyle::UpperLetter: return 3;
    case NumberStyle::LowerLetter: return 4;
    case NumberStyle::None: return 255;
    }
    // Reached only by a value outside the enumeration, which then counts as decimal.
    return 0;
}

} // namespace

std::string listTables(const Document& document)
{
    if (document.lists.empty())
        return {};
    std::string out = "{\\*\\listtable";
    for (std::size_t index = 0; index < document.lists.size(); ++index) {
        const std::string id = std::to_string(index + 1);
        out += "\r\n{\\list\\listtemplateid" + id + "\\listhybrid";
        for (const ListLevel& level : document.lists[index].levels) {
            const std::string format = std::to_string(numberFormat(level.style));
            out += "{\\listlevel\\levelnfc" + format + "\\levelnfcn" + format + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat"
                + std::to_string(level.start) + "{\\leveltext" + hexByte(static_cast<unsigned>(level.text.size()));
            std::string numbers;
            for (std::size_t position = 0; position < level.text.size(); ++position) {
                const char16_t unit = level.text[position];
                // A unit below kListLevels is a placeholder for that level's number. For the text
                // {0, '.'} the length byte is \'02, the placeholder \'00, and \levelnumbers gets
                // \'01, since its positions count from 1 after the length byte.
                if (unit < kListLevels) {
                    out += hexByte(unit);
                    numbers += hexByte(static_cast<unsigned>(position + 1));
                } else {
                    appendText(out, unit);
                }
            }
            // The positions gathered in the loop can only go out here, because \levelnumbers
            // follows the closed \leveltext group.
            out += ";}{\\levelnumbers" + numbers + ";}\\fi" + std::to_string(level.labelIndent) + "\\li"
                + std::to_string(level.textIndent) + "\\lin" + std::to_string(level.textIndent) + "}";
        }
        out += "{\\listname ;}\\listid" + id + "}";
    }
    out += "}\r\n{\\*\\listoverridetable";
    for (std::size_t index = 0; index < document.lists.size(); ++index) {
        const std::string id = std::to_string(index + 1);
        out += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    out += "}\r\n";
    return out;
}

std::string listWords(const ParagraphFormat& format)
{
    if (format.list == 0)
        return {};
    return "\\ls" + std::to_string(format.list) + "\\ilvl" + std::to_string(format.listLevel);
}

std::string listText(std::u16string_view label)
{
    // The space ends the control word and is not part of the label.
    std::string out = "{\\listtext ";
    for (const char16_t unit : label)
        appendText(out, unit);
    out += "\\tab}";
    return out;
}

} // namespace rtf::writer
