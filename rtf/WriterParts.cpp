/*
 * Writes what a document holds besides its text: information, note numbering, page setup, headers,
 * footers and notes. Kept RTF passes through PartNumbers, which swaps its font and colour numbers
 * for those of the writer's tables, so the maps must be filled before a group is built. Page setup
 * and note numbering are made from parsed values instead.
 */
#include "WriterParts.h"

namespace rtf::writer {

// The two callbacks map one number each. A font without an entry becomes missingFont and a colour
// without one becomes 0, so no old number is carried over into the new tables.
std::string PartNumbers::renumbered(std::string_view rtf) const
{
    return parts::renumbered(
        rtf,
        [this](int number) {
            const auto found = fonts.find(number);
            return found != fonts.end() ? found->second : missingFont;
        },
        [this](int number) {
            const auto found = colors.find(number);
            return found != colors.end() ? found->second : 0;
        });
}

std::string pageSetup(const PageSetup& page)
{
    // Each length with its document word and its section word.
    struct Length {
        const char* document;
        const char* section;
        int PageSetup::*value;
        PageSetup::Field field;
    };
    // The order here is the order of output. Each row pairs a value with its bit in page.given,
    // and the bit decides whether it is written, so a margin given as 0 still goes out as \margl0.
    static constexpr Length kLengths[] = {
        {"paperw", "pgwsxn", &PageSetup::paperWidth, PageSetup::kPaperWidth},
        {"paperh", "pghsxn", &PageSetup::paperHeight, PageSetup::kPaperHeight},
        {"margl", "marglsxn", &PageSetup::marginLeft, PageSetup::kMarginLeft},
        {"margr", "margrsxn", &PageSetup::marginRight, PageSetup::kMarginRight},
        {"margt", "margtsxn", &PageSetup::marginTop, PageSetup::kMarginTop},
        {"margb", "margbsxn", &PageSetup::marginBottom, PageSetup::kMarginBottom},
        {"gutter", "guttersxn", &PageSetup::gutter, PageSetup::kGutter},
    };
    std::string words;
    const auto add = [&words, &page](bool section) {
        for (const Length& length : kLengths) {
            if ((page.given & length.field) != 0)
                words += std::string("\\") + (section ? length.section : length.document) + std::to_string(page.*length.value);
        }
        if ((page.given & PageSetup::kLandscape) != 0)
            words += section ? "\\lndscpsxn" : "\\landscape";
    };
    add(false);
    // LibreOffice takes a section's page over the document's.
    if ((page.given & PageSetup::kSection) != 0) {
        // \sectd resets the section to its defaults, so it has to come before the section words,
        // or it would undo them.
        words += "\\sectd";
        add(true);
    }
    return words;
}

std::string documentGroups(const DocumentParts& parts, const PartNumbers& numbers)
{
    std::string groups;
    if (!parts.info.empty())
        groups += "{\\info " + numbers.renumbered(parts.info) + "}\r\n";
    const NoteNumbering& numbering = parts.numbering;
    if (numbering != NoteNumbering{}) {
        // Indexed by the numbering style; the remainder keeps the index within the six entries, so
        // 7 would select alc.
        static constexpr const char* kStyles[] = {"ar", "alc", "auc", "rlc", "ruc", "chi"};
        groups += "\\ftnstart" + std::to_string(numbering.footnoteStart) + "\\aftnstart"
            + std::to_string(numbering.endnoteStart) + "\\ftnn" + kStyles[numbering.footnoteStyle % 6] + "\\aftnn"
            + kStyles[numbering.endnoteStyle % 6] + "\r\n";
    }
    if (const std::string page = pageSetup(parts.page); !page.empty())
        groups += page + "\r\n";
    return groups;
}

std::string headerGroups(const DocumentParts& parts, const PartNumbers& numbers)
{
    std::string groups;
    // The stored word has no backslash and names the destination; the space after it keeps the
    // content from running into it.
    for (const HeaderFooter& header : parts.headers)
        groups += "{\\" + header.word + ' ' + numbers.renumbered(header.rtf) + "}\r\n";
    return groups;
}

std::string noteGroup(const Note& note, const PartNumbers& numbers)
{
    return "{\\footnote " + numbers.renumbered(note.rtf) + '}';
}

} // namespace rtf::writer
