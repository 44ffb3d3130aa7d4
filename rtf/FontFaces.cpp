#include "FontFaces.h"

#include "Codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rtf::faces {

namespace {

constexpr int kDefaultCharset = 1;

bool equalsIgnoringCase(std::string_view text, std::string_view ascii)
{
    return text.size() == ascii.size() && std::equal(text.begin(), text.end(), ascii.begin(), [](char left, char right) {
               const auto lower = [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte; };
               return lower(left) == lower(right);
           });
}

// Windows 3.1 had no fonts with several scripts: Arial's Central European letters were a face
// of their own, "Arial CE", and Word still lists each face once per script under such names.
struct ScriptSuffix {
    std::string_view suffix; ///< with its leading space
    int charset;
};
constexpr std::array kScriptSuffixes = {
    ScriptSuffix{" CE", 238},           ScriptSuffix{" CYR", 204},          ScriptSuffix{" Greek", 161},
    ScriptSuffix{" Baltic", 186},       ScriptSuffix{" TUR", 162},          ScriptSuffix{" (Hebrew)", 177},
    ScriptSuffix{" (Arabic)", 178},     ScriptSuffix{" (Vietnamese)", 163}, ScriptSuffix{" (Thai)", 222},
};

// A character of a symbol face and the Unicode character that shows the same thing.
struct Equivalent {
    std::uint8_t byte;
    char16_t character;
};

// The Symbol font's bullets and card suits. Its letters and mathematical signs stay in the face:
// its code page reads them as the Greek letters and signs they are.
constexpr Equivalent kSymbol[] = {
    {0xA7, u'\u2663'}, {0xA8, u'\u2666'}, {0xA9, u'\u2665'}, {0xAA, u'\u2660'}, {0xAE, u'\u2192'},
    {0xB7, u'\u2022'}, {0xDE, u'\u21D2'}, {0xE0, u'\u25CA'},
};
// Wingdings' bullets, boxes, checks and arrows: the ones lists and forms use.
constexpr Equivalent kWingdings[] = {
    {0x22, u'\u2702'}, {0x28, u'\u260E'}, {0x3F, u'\u270D'}, {0x45, u'\u261C'}, {0x46, u'\u261E'},
    {0x4A, u'\u263A'}, {0x4C, u'\u2639'}, {0x6C, u'\u25CF'}, {0x6D, u'\u274D'}, {0x6E, u'\u25A0'},
    {0x6F, u'\u25A1'}, {0x71, u'\u2751'}, {0x72, u'\u2752'}, {0x73, u'\u2B27'}, {0x74, u'\u29EB'},
    {0x75, u'\u25C6'}, {0x76, u'\u2756'}, {0x77, u'\u2B25'}, {0x78, u'\u2327'}, {0x9F, u'\u2022'},
    {0xA1, u'\u25CB'}, {0xA4, u'\u25C9'}, {0xA7, u'\u25AA'}, {0xA8, u'\u25FB'}, {0xAB, u'\u2605'},
    {0xD8, u'\u27A2'}, {0xE8, u'\u2794'}, {0xF0, u'\u21E8'}, {0xFB, u'\u2718'}, {0xFC, u'\u2714'},
    {0xFD, u'\u2612'}, {0xFE, u'\u2611'},
};
constexpr Equivalent kWingdings2[] = {
    {0x4F, u'\u2717'}, {0x50, u'\u2713'}, {0x53, u'\u2612'}, {0x54, u'\u2612'}, {0x97, u'\u25AA'},
    {0x98, u'\u25AA'},
};
constexpr Equivalent kWingdings3[] = {
    {0x70, u'\u25B2'}, {0x71, u'\u25BC'}, {0x75, u'\u25C0'}, {0x76, u'\u25B6'},
};
constexpr Equivalent kWebdings[] = {
    {0x3C, u'\u25A1'}, {0x61, u'\u2713'}, {0x63, u'\u25A1'}, {0x6E, u'\u25A0'}, {0x72, u'\u2716'},
};
// The Unicode Dingbats block follows ITC Zapf Dingbats.
constexpr Equivalent kZapfDingbats[] = {
    {0x33, u'\u2713'}, {0x34, u'\u2714'}, {0x35, u'\u2715'}, {0x36, u'\u2716'}, {0x37, u'\u2717'},
    {0x38, u'\u2718'}, {0x48, u'\u2605'}, {0x6C, u'\u25CF'}, {0x6D, u'\u274D'}, {0x6E, u'\u25A0'},
    {0x6F, u'\u274F'}, {0x70, u'\u2750'}, {0x71, u'\u2751'}, {0x72, u'\u2752'}, {0x73, u'\u25B2'},
    {0x74, u'\u25BC'}, {0x75, u'\u25C6'}, {0x76, u'\u2756'}, {0x77, u'\u25D7'}, {0xD4, u'\u2794'},
};
// OpenSymbol is a Unicode font; a byte in it is a writer's stand-in for a bullet: LibreOffice
// writes the Windows-1252 bullet after \u8226, others the Symbol font's, and OpenOffice's list
// labels the byte of its own older symbol encoding, \'96.
constexpr Equivalent kOpenSymbol[] = {
    {0x95, u'\u2022'}, {0x96, u'\u2022'}, {0xB7, u'\u2022'}, {0xA7, u'\u25AA'},
};

struct SymbolFace {
    std::string_view name;
    int codePage;            ///< how its bytes are read
    const Equivalent* begin; ///< the characters that have a Unicode equivalent, by byte
    const Equivalent* end;
};
constexpr SymbolFace kSymbolFaces[] = {
    {"Symbol", 42, std::begin(kSymbol), std::end(kSymbol)},
    {"Wingdings", codepage::kPrivateUseSymbols, std::begin(kWingdings), std::end(kWingdings)},
    {"Wingdings 2", codepage::kPrivateUseSymbols, std::begin(kWingdings2), std::end(kWingdings2)},
    {"Wingdings 3", codepage::kPrivateUseSymbols, std::begin(kWingdings3), std::end(kWingdings3)},
    {"Webdings", codepage::kPrivateUseSymbols, std::begin(kWebdings), std::end(kWebdings)},
    {"Zapf Dingbats", codepage::kPrivateUseSymbols, std::begin(kZapfDingbats), std::end(kZapfDingbats)},
    {"ZapfDingbats", codepage::kPrivateUseSymbols, std::begin(kZapfDingbats), std::end(kZapfDingbats)},
    {"ITC Zapf Dingbats", codepage::kPrivateUseSymbols, std::begin(kZapfDingbats), std::end(kZapfDingbats)},
    {"OpenSymbol", codepage::kPrivateUseSymbols, std::begin(kOpenSymbol), std::end(kOpenSymbol)},
    {"StarSymbol", codepage::kPrivateUseSymbols, std::begin(kOpenSymbol), std::end(kOpenSymbol)},
};

const SymbolFace* findSymbolFace(std::string_view name)
{
    for (const SymbolFace& face : kSymbolFaces) {
        if (equalsIgnoringCase(name, face.name))
            return &face;
    }
    return nullptr;
}

// Spaces, tabs and breaks look alike in every face.
constexpr bool isBlank(char16_t character)
{
    return character <= u' ' || character == u'\u00A0' || character == kLineBreak || character == kParagraphEnd;
}

// The Unicode character that shows a character of the face in a text face, or 0 when it stays in
// the face. A symbol comes in its private-use form (\uN, or a byte read as Windows reads symbol
// faces) or, in Symbol, as what the Symbol code page made of its byte; any other character in a
// face of private-use symbols is already the character it shows.
char16_t textEquivalent(const SymbolFace& face, char16_t character)
{
    if (isBlank(character))
        return character;
    std::optional<std::uint8_t> byte;
    if (character >= 0xF020 && character <= 0xF0FF)
        byte = static_cast<std::uint8_t>(character - 0xF000);
    else if (face.codePage == codepage::kPrivateUseSymbols)
        return character;
    else
        byte = codepage::encode(face.codePage, character);
    if (!byte)
        return 0;
    const Equivalent* found = std::find_if(face.begin, face.end, [&byte](const Equivalent& entry) { return entry.byte == *byte; });
    return found == face.end ? 0 : found->character;
}

} // namespace

Face resolve(std::string name, int charset, bool charsetGiven)
{
    if (const SymbolFace* symbol = findSymbolFace(name))
        return Face{std::move(name), charset, charsetGiven, symbol->codePage};
    // Every suffix goes, so that the family read back from a saved file is the family saved.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const ScriptSuffix& script : kScriptSuffixes) {
            const std::size_t length = script.suffix.size();
            if (name.size() <= length
                || !equalsIgnoringCase(std::string_view(name).substr(name.size() - length), script.suffix))
                continue;
            // The family without the spaces before the suffix, as the reader trims every name.
            const std::size_t family = name.find_last_not_of(' ', name.size() - length - 1);
            if (family == std::string::npos)
                break;
            name.resize(family + 1);
            if (!charsetGiven || charset == kDefaultCharset) {
                charset = script.charset;
                charsetGiven = true;
            }
            stripped = true;
            break;
        }
    }
    return Face{std::move(name), charset, charsetGiven, 0};
}

int familyOfMacFace(std::string_view name)
{
    constexpr int kRoman = 0x10, kSwiss = 0x20, kFixedModern = 0x31, kScript = 0x40, kDecorative = 0x50;
    struct MacFace {
        std::string_view name;
        int family;
    };
    static constexpr MacFace kMacFaces[] = {
        {"New York", kRoman},       {"Times", kRoman},           {"Palatino", kRoman},
        {"Bookman", kRoman},        {"New Century Schlbk", kRoman}, {"Toronto", kRoman},
        {"Athens", kRoman},         {"Hoefler Text", kRoman},    {"Big Caslon", kRoman},
        {"Cochin", kRoman},         {"Didot", kRoman},           {"Baskerville", kRoman},
        {"Chicago", kSwiss},        {"Geneva", kSwiss},          {"Helvetica", kSwiss},
        {"Charcoal", kSwiss},       {"Lucida Grande", kSwiss},   {"Helvetica Neue", kSwiss},
        {"N Helvetica Narrow", kSwiss}, {"Avant Garde", kSwiss}, {"Optima", kSwiss},
        {"Gill Sans", kSwiss},      {"Futura", kSwiss},          {"Skia", kSwiss},
        {"Monaco", kFixedModern},   {"Courier", kFixedModern},   {"Menlo", kFixedModern},
        {"Andale Mono", kFixedModern},
        {"Zapf Chancery", kScript}, {"Apple Chancery", kScript}, {"Venice", kScript},
        {"Los Angeles", kScript},   {"London", kDecorative},     {"San Francisco", kDecorative},
    };
    for (const MacFace& face : kMacFaces) {
        if (equalsIgnoringCase(name, face.name))
            return face.family;
    }
    return 0;
}

char16_t textCharacterOf(std::string_view name, char16_t character)
{
    const SymbolFace* face = findSymbolFace(name);
    if (face == nullptr)
        return character;
    return textEquivalent(*face, character);
}

int codePageOfFace(std::string_view name)
{
    const SymbolFace* symbol = findSymbolFace(name);
    return symbol == nullptr ? 0 : symbol->codePage;
}

void mapSymbolCharacters(Document& document, DocumentBuilder& builder)
{
    const std::size_t formatCount = document.charFormats.size();
    std::vector<const SymbolFace*> symbolOf(formatCount, nullptr);
    bool any = false;
    for (std::size_t index = 0; index < formatCount; ++index) {
        symbolOf[index] = findSymbolFace(document.charFormats[index].fontName.str());
        any = any || symbolOf[index] != nullptr;
    }
    if (!any)
        return;
    const auto symbolFace = [&](std::uint32_t format) { return format < formatCount ? symbolOf[format] : nullptr; };

    std::vector<FormatRun>& runs = document.runs;
    std::u16string& text = document.text;
    const auto runEnd = [&](std::size_t run) { return run + 1 < runs.size() ? runs[run + 1].start : text.size(); };

    // The paragraph of each run's first and last character, and the nearest runs in a text face
    // on either side, each found in one pass.
    std::vector<std::size_t> firstParagraph(runs.size());
    std::vector<std::size_t> lastParagraph(runs.size());
    std::size_t paragraph = 0;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const std::size_t end = runEnd(run);
        firstParagraph[run] = paragraph;
        for (std::size_t position = runs[run].start; position < end; ++position) {
            if (text[position] == kParagraphEnd && position + 1 < end)
                ++paragraph;
            lastParagraph[run] = paragraph;
            if (text[position] == kParagraphEnd && position + 1 == end)
                ++paragraph;
        }
        if (end == runs[run].start)
            lastParagraph[run] = paragraph;
    }
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<std::size_t> nextText(runs.size(), kNone);
    for (std::size_t run = runs.size(), next = kNone; run-- > 0;) {
        nextText[run] = next;
        if (symbolFace(runs[run].format) == nullptr)
            next = run;
    }

    // The text face a symbol run's characters move to: the text that follows in the paragraph
    // (the item a bullet introduces), else the text before it, else the default face.
    constexpr std::uint32_t kDefaultFace = UINT32_MAX;
    const auto textFaceOf = [&](std::size_t run, std::size_t previousText) {
        const std::size_t next = nextText[run];
        if (next != kNone && firstParagraph[next] == lastParagraph[run])
            return runs[next].format;
        if (previousText != kNone && lastParagraph[previousText] == firstParagraph[run])
            return runs[previousText].format;
        return kDefaultFace;
    };

    std::unordered_map<std::uint64_t, std::uint32_t> movedFormats;
    const auto movedFormat = [&](std::uint32_t symbolFormat, std::uint32_t faceFormat) {
        const std::uint64_t key = (std::uint64_t(symbolFormat) << 32) | faceFormat;
        const auto found = movedFormats.find(key);
        if (found != movedFormats.end())
            return found->second;
        CharFormat format = document.charFormats[symbolFormat];
        const CharFormat face = faceFormat == kDefaultFace ? CharFormat() : document.charFormats[faceFormat];
        format.fontName = face.fontName;
        format.charset = face.charset;
        format.pitchAndFamily = face.pitchAndFamily;
        // Interning may grow the format table: no reference into it lives past here.
        const std::uint32_t index = builder.internCharFormat(format);
        movedFormats.emplace(key, index);
        return index;
    };

    std::vector<FormatRun> mapped;
    mapped.reserve(runs.size());
    const auto add = [&mapped](std::size_t start, std::uint32_t format) {
        if (!mapped.empty() && mapped.back().format == format)
            return;
        if (!mapped.empty() && mapped.back().start == start)
            mapped.pop_back();
        if (!mapped.empty() && mapped.back().format == format)
            return;
        mapped.push_back({start, format});
    };
    std::size_t previousText = kNone;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const FormatRun current = runs[run];
        const SymbolFace* symbol = symbolFace(current.format);
        if (symbol == nullptr) {
            add(current.start, current.format);
            previousText = run;
            continue;
        }
        const std::uint32_t faceFormat = textFaceOf(run, previousText);
        const std::size_t end = runEnd(run);
        if (current.start == end)
            add(current.start, current.format);
        for (std::size_t position = current.start; position < end; ++position) {
            const char16_t equivalent = textEquivalent(*symbol, text[position]);
            if (equivalent == 0) {
                add(position, current.format);
            } else {
                text[position] = equivalent;
                add(position, movedFormat(current.format, faceFormat));
            }
        }
    }
    runs = std::move(mapped);
}

} // namespace rtf::faces
