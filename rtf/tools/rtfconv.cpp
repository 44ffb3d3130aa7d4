// rtfconv: the RTF library on the command line, for benchmarks and for reproducing fuzz findings.
//   rtfconv text FILE   the visible text as UTF-8, one line per paragraph or line break; a list
//                       paragraph starts with its label (bullets as plain-text exports write them)
//   rtfconv rtf FILE    the document as our writer writes it
//   rtfconv dump FILE   the document model, readably

#include "Rtf.h"
#include "Unicode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries a message for the user from wherever the work stops up to main, which prints it and
// exits with 1. It has no base class, so only a handler for this very type catches it.
struct Failure {
    std::string reason;
};

// Opened without blocking and checked before reading, so a FIFO or a device never makes us wait.
std::string readFile(const char* path)
{
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw Failure{std::string(path) + ": " + std::strerror(errno)};
    struct stat status {};
    // The check is made on the open descriptor, not on the path, so the file that was checked is
    // the one that gets read even if the path is replaced in between.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw Failure{std::string(path) + ": not a regular file"};
    }
    std::string bytes;
    // The reported size is only a first guess. The loop below reads until the end of the file, so
    // a file that grows or shrinks meanwhile is still taken as it is read.
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    for (;;) {
        // A full buffer must grow before the next read, since a read of zero bytes returns 0 and
        // would look like the end of the file. For a file of 100 bytes, the first read fills the
        // buffer, it grows to 65636, the second read returns 0, and the final resize cuts it back
        // to 100.
        if (done == bytes.size())
            bytes.resize(bytes.size() + 65536);
        const ssize_t count = ::read(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // Kept before the close, which may change errno itself.
            const int error = errno;
            ::close(descriptor);
            throw Failure{std::string(path) + ": " + std::strerror(error)};
        }
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    bytes.resize(done);
    return bytes;
}

const char* name(rtf::Alignment alignment)
{
    switch (alignment) {
    case rtf::Alignment::Left: return "left";
    case rtf::Alignment::Center: return "center";
    case rtf::Alignment::Right: return "right";
    case rtf::Alignment::Justify: return "justify";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when an enumerator is added without a name here.
    return "?";
}

// Font, charset, pitch and size are written for every format; the rest appears only where it
// departs from plain text, which keeps the dump short and easy to compare. Sizes are stored in
// half points and printed with six decimals, so 25 shows as 12.500000.
std::string describe(const rtf::CharFormat& format)
{
    std::string text = "font \"" + format.fontName.str() + "\" charset " + std::to_string(format.charset) + " pitch/family "
        + std::to_string(format.pitchAndFamily) + " size " + std::to_string(format.halfPoints / 2.0);
    if (format.bold)
        text += " bold";
    if (format.italic)
        text += " italic";
    if (format.underline)
        text += " underline";
    // A style is shown only while underlining is on, and as the enumerator's number, so reordering
    // the enumeration changes the dump.
    if (format.underline && format.underlineStyle != rtf::UnderlineStyle::Single)
        text += " style " + std::to_string(static_cast<int>(format.underlineStyle));
    if (format.strikeOut)
        text += " strike";
    if (format.vertical == rtf::VerticalAlignment::Superscript)
        text += " superscript";
    if (format.vertical == rtf::VerticalAlignment::Subscript)
        text += " subscript";
    if (!format.color.automatic) {
        char color[16];
        std::snprintf(color, sizeof color, " #%02x%02x%02x", format.color.red, format.color.green, format.color.blue);
        text += color;
    }
    if (!format.link.empty())
        text += " link \"" + format.link.str() + "\"";
    if (format.backgroundKind != rtf::BackgroundKind::None) {
        char color[32];
        std::snprintf(color, sizeof color, " %s #%02x%02x%02x",
                      format.backgroundKind == rtf::BackgroundKind::Highlight ? "highlight" : "shading",
                      format.background.red, format.background.green, format.background.blue);
        text += color;
    }
    if (format.capitals != rtf::Capitals::None)
        text += format.capitals == rtf::Capitals::AllCapitals ? " caps" : " small-caps";
    if (format.hidden)
        text += " hidden";
    if (format.letterSpacing != 0)
        text += " spacing " + std::to_string(format.letterSpacing);
    if (format.baselineOffset != 0)
        text += " offset " + std::to_string(format.baselineOffset);
    if (!format.underlineColor.automatic) {
        char color[32];
        std::snprintf(color, sizeof color, " underline-colour #%02x%02x%02x", format.underlineColor.red,
                      format.underlineColor.green, format.underlineColor.blue);
        text += color;
    }
    return text;
}

std::string describe(const rtf::ParagraphFormat& format)
{
    std::string text = name(format.alignment);
    text += " indent " + std::to_string(format.leftIndent) + "/" + std::to_string(format.rightIndent) + "/"
        + std::to_string(format.firstLineIndent) + " space " + std::to_string(format.spaceBefore) + "/"
        + std::to_string(format.spaceAfter);
    if (format.pageBreakBefore)
        text += " page-break-before";
    // The kind picks one letter from the literal, and the subscript binds before the +. A tab at
    // 720 whose kind has the value 1 prints as "tab 720c". The letters must stay in the order of
    // the enumerators.
    for (const rtf::TabStop& tab : format.tabs)
        text += " tab " + std::to_string(tab.position) + "lcrd"[static_cast<int>(tab.kind)];
    // A paragraph's list number counts from one, with 0 for no list. It is printed one lower, so
    // that it matches the numbers under "lists:" in the dump: a stored 1 refers to "list 0".
    if (format.list != 0)
        text += " list " + std::to_string(format.list - 1) + " level " + std::to_string(format.listLevel);
    if (format.lineSpacing != 0)
        text += " line " + std::to_string(format.lineSpacing) + (format.lineMultiple ? " multiple" : "");
    if (format.contextualSpacing)
        text += " contextual-spacing";
    if (!format.shading.automatic) {
        char color[32];
        std::snprintf(color, sizeof color, " shading #%02x%02x%02x", format.shading.red, format.shading.green,
                      format.shading.blue);
        text += color;
    }
    return text;
}

// Keeps a paragraph on one line of the dump by spelling out tabs and line breaks. Backslashes are
// doubled, so a typed backslash and t stays distinct from a real tab. Conversion to UTF-8 comes
// last, over the whole string, because a surrogate pair is copied as two separate units and has to
// be together again by then.
std::string escaped(std::u16string_view text)
{
    std::u16string visible;
    for (const char16_t character : text) {
        switch (character) {
        case rtf::kTab: visible += u"\\t"; break;
        case rtf::kLineBreak: visible += u"\\n"; break;
        case rtf::kObject: visible += u"[picture]"; break;
        case u'\\': visible += u"\\\\"; break;
        default: visible.push_back(character); break;
        }
    }
    return rtf::unicode::toUtf8(visible);
}

std::string describe(const rtf::TableColor& color)
{
    return color.automatic ? "auto" : std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue);
}

// Each table: its rows, and each cell's paragraphs and properties that differ from the defaults.
std::string describeTables(const rtf::Document& document)
{
    // These three arrays are indexed by enumerator value or side number, so their order must
    // follow the enumerations and the top, left, bottom, right order of a cell's borders and
    // padding.
    static constexpr const char* kStyles[] = {"none", "single", "thick", "double", "dotted", "dashed"};
    static constexpr const char* kSides[] = {"top", "left", "bottom", "right"};
    static constexpr const char* kMerges[] = {"", "first", "continue"};
    std::string out = "tables:\n";
    for (std::size_t index = 0; index < document.tables.size(); ++index) {
        const rtf::Table& table = document.tables[index];
        out += "  table " + std::to_string(index) + " depth " + std::to_string(table.depth) + ", " + std::to_string(table.rows.size()) + " rows\n";
        for (std::size_t rowIndex = 0; rowIndex < table.rows.size(); ++rowIndex) {
            const rtf::TableRow& row = table.rows[rowIndex];
            out += "    row " + std::to_string(rowIndex) + ": left " + std::to_string(row.left) + " gap " + std::to_string(row.gap);
            if (row.alignment != rtf::RowAlignment::Left)
                out += row.alignment == rtf::RowAlignment::Center ? " centred" : " right";
            if (row.height != 0)
                out += " height " + std::to_string(row.height);
            if (row.header)
                out += " header";
            out += "\n";
            for (const rtf::TableCell& cell : row.cells) {
                // First paragraph and count: "p4+2" stands for two paragraphs from number 4. This
                // is a position among the paragraphs, unlike the "[p4]" in the paragraph listing,
                // which names a paragraph format.
                out += "      cell p" + std::to_string(cell.firstParagraph) + "+" + std::to_string(cell.paragraphCount)
                    + " right " + std::to_string(cell.right);
                for (std::size_t side = 0; side < 4; ++side) {
                    const rtf::BorderLine& line = cell.borders[side];
                    if (line.style != rtf::BorderStyle::None)
                        out += std::string(" ") + kSides[side] + " " + kStyles[std::size_t(line.style)] + "/"
                            + std::to_string(line.width) + "/" + describe(line.color);
                    // Negative padding means unset; an explicit 0 is shown.
                    if (cell.padding[side] >= 0)
                        out += std::string(" pad-") + kSides[side] + " " + std::to_string(cell.padding[side]);
                }
                if (!cell.background.automatic)
                    out += " background " + describe(cell.background);
                if (cell.alignment != rtf::CellAlignment::Top)
                    out += cell.alignment == rtf::CellAlignment::Center ? " middle" : " bottom";
                if (cell.horizontal != rtf::Merge::None)
                    out += std::string(" merge-") + kMerges[std::size_t(cell.horizontal)];
                if (cell.vertical != rtf::Merge::None)
                    out += std::string(" vmerge-") + kMerges[std::size_t(cell.vertical)];
                out += "\n";
            }
        }
    }
    return out;
}

// Formats are listed first under the numbers c0, p0 and so on, and the paragraphs at the end refer
// back to them by those numbers.
std::string dump(const rtf::Document& document)
{
    std::string out;
    out += "character formats:\n";
    for (std::size_t index = 0; index < document.charFormats.size(); ++index)
        out += "  c" + std::to_string(index) + ": " + describe(document.charFormats[index]) + "\n";
    out += "paragraph formats:\n";
    for (std::size_t index = 0; index < document.paragraphFormats.size(); ++index)
        out += "  p" + std::to_string(index) + ": " + describe(document.paragraphFormats[index]) + "\n";
    if (!document.lists.empty())
        out += "lists:\n";
    static constexpr std::string_view kStyles[] = {"bullet", "decimal", "lower-letter", "upper-letter",
                                                   "lower-roman", "upper-roman", "none"};
    for (std::size_t index = 0; index < document.lists.size(); ++index) {
        out += "  list " + std::to_string(index) + ":\n";
        for (std::size_t level = 0; level < rtf::kListLevels; ++level) {
            const rtf::ListLevel& shown = document.lists[index].levels[level];
            std::u16string label;
            for (const char16_t unit : shown.text)
            {
                // In a label, a unit below kListLevels is not a character but a placeholder for
                // the number of that level. It is shown counted from one: unit 0 followed by a
                // full stop prints as "%1.". Replacing these before the call to escaped() keeps
                // such low values from being taken for control characters.
                if (unit < rtf::kListLevels)
                    label.push_back(u'%');
                label.push_back(unit < rtf::kListLevels ? static_cast<char16_t>(u'1' + unit) : unit);
            }
            out += "    " + std::to_string(level) + ": " + std::string(kStyles[static_cast<int>(shown.style)]) + " \""
                + escaped(label) + "\" start " + std::to_string(shown.start) + " indent " + std::to_string(shown.textIndent)
                + "/" + std::to_string(shown.labelIndent) + "\n";
        }
    }
    out += "pictures:\n";
    for (const rtf::Picture& picture : document.pictures) {
        out += std::string("  ") + (picture.format == rtf::PictureFormat::Png ? "png" : "jpeg") + " "
            + std::to_string(picture.data.size()) + " bytes, " + std::to_string(picture.widthTwips) + "x"
            + std::to_string(picture.heightTwips) + " twips\n";
    }
    out += "paragraphs:\n";
    // The run index lives outside the paragraph loop because a run may span several paragraphs. It
    // only moves forward, which relies on runs being sorted by start.
    std::size_t run = 0;
    std::size_t start = 0;
    for (std::size_t paragraph = 0; paragraph < document.paragraphs.size(); ++paragraph) {
        // The last paragraph may lack an end mark and then reaches to the end of the text. `start`
        // may then lie one past the end; a further search finds nothing, and any paragraph left
        // over prints as empty.
        const std::size_t found = document.text.find(rtf::kParagraphEnd, start);
        const std::size_t end = found == std::u16string::npos ? document.text.size() : found;
        out += "  [p" + std::to_string(document.paragraphs[paragraph]) + "]";
        for (std::size_t position = start; position < end;) {
            // Moves to the last run that starts at or before this position, so of several runs
            // with the same start the last one counts. The next run then starts beyond `position`,
            // which guarantees that each piece below holds at least one character and the loop
            // ends.
            while (run + 1 < document.runs.size() && document.runs[run + 1].start <= position)
                ++run;
            // A piece ends at the next run or at the paragraph's end, whichever comes first. With
            // runs starting at 0 and 5 and a paragraph of 8 characters, the pieces are 0 to 5 and
            // 5 to 8, each led by its format number.
            const std::size_t stop = run + 1 < document.runs.size() ? std::min(end, document.runs[run + 1].start) : end;
            out += " <c" + std::to_string(document.runs.empty() ? 0 : document.runs[run].format) + ">"
                + escaped(std::u16string_view(document.text).substr(position, stop - position));
            position = stop;
        }
        out += "\n";
        start = end + 1;
    }
    if (!document.tables.empty())
        out += describeTables(document);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // The count is tested first, so the arguments are not read when they are missing. Any other
    // mode is turned away here, which lets the last branch below stand for "dump".
    if (argc != 3 || (std::strcmp(argv[1], "text") != 0 && std::strcmp(argv[1], "rtf") != 0 && std::strcmp(argv[1], "dump") != 0)) {
        std::cerr << "usage: rtfconv text|rtf|dump FILE\n";
        return 1;
    }
    try {
        const rtf::Document document = rtf::readDocument(readFile(argv[2]));
        // The whole result is built in memory before the first byte is written, so a document that
        // fails to convert leaves standard output empty.
        std::string output;
        if (std::strcmp(argv[1], "text") == 0)
            output = rtf::visibleText(document, rtf::BulletText::ByLevel);
        else if (std::strcmp(argv[1], "rtf") == 0)
            output = rtf::writeRtf(document);
        else
            output = dump(document);
        // A write larger than the buffer goes out at once, and its failure shows only in
        // its count and the stream's error flag, not in the flush that follows.
        const std::size_t written = std::fwrite(output.data(), 1, output.size(), stdout);
        // The flush forces out what is still buffered, so that a full disk or a closed pipe is
        // noticed here and changes the exit code, rather than being lost when the program ends.
        if (written != output.size() || std::fflush(stdout) != 0 || std::ferror(stdout))
            throw Failure{std::string("cannot write the output: ") + std::strerror(errno)};
    } catch (const Failure& failure) {
        std::cerr << "rtfconv: " << failure.reason << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        // The message is a plain literal, so reporting the failure needs no string to be built
        // when memory has run out.
        std::cerr << "rtfconv: out of memory\n";
        return 1;
    }
    return 0;
}
