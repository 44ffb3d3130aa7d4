#include "WriterParts.h"

namespace rtf::writer {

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
    std::string words;
    const auto add = [&words, &page](const char* word, int value, PageSetup::Field field) {
        if ((page.given & field) != 0)
            words += std::string("\\") + word + std::to_string(value);
    };
    add("paperw", page.paperWidth, PageSetup::kPaperWidth);
    add("paperh", page.paperHeight, PageSetup::kPaperHeight);
    add("margl", page.marginLeft, PageSetup::kMarginLeft);
    add("margr", page.marginRight, PageSetup::kMarginRight);
    add("margt", page.marginTop, PageSetup::kMarginTop);
    add("margb", page.marginBottom, PageSetup::kMarginBottom);
    add("gutter", page.gutter, PageSetup::kGutter);
    if ((page.given & PageSetup::kLandscape) != 0)
        words += "\\landscape";
    if ((page.given & PageSetup::kSection) != 0) {
        // LibreOffice takes a section's page over the document's.
        words += "\\sectd";
        add("pgwsxn", page.paperWidth, PageSetup::kPaperWidth);
        add("pghsxn", page.paperHeight, PageSetup::kPaperHeight);
        add("marglsxn", page.marginLeft, PageSetup::kMarginLeft);
        add("margrsxn", page.marginRight, PageSetup::kMarginRight);
        add("margtsxn", page.marginTop, PageSetup::kMarginTop);
        add("margbsxn", page.marginBottom, PageSetup::kMarginBottom);
        add("guttersxn", page.gutter, PageSetup::kGutter);
        if ((page.given & PageSetup::kLandscape) != 0)
            words += "\\lndscpsxn";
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
    for (const HeaderFooter& header : parts.headers)
        groups += "{\\" + header.word + ' ' + numbers.renumbered(header.rtf) + "}\r\n";
    return groups;
}

std::string noteGroup(const Note& note, const PartNumbers& numbers)
{
    return "{\\footnote " + numbers.renumbered(note.rtf) + '}';
}

} // namespace rtf::writer
