#include "DocumentParts.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>

namespace rtf::parts {

namespace {

constexpr std::string_view kFontWords[] = {"f", "af"};
constexpr std::string_view kColorWords[] = {"cf", "cb", "highlight", "chcbpat", "chcfpat", "cbpat", "cfpat", "brdrcf",
                                            "ulc", "clcbpat", "clcfpat", "clcbpatraw", "clcfpatraw", "trcbpat",
                                            "trcfpat"};
constexpr std::string_view kListWords[] = {"ls"};

bool isLetter(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }
bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

template <std::size_t N>
bool oneOf(std::string_view word, const std::string_view (&words)[N])
{
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

Reference referenceOf(std::string_view word)
{
    if (oneOf(word, kFontWords))
        return Reference::Font;
    if (oneOf(word, kColorWords))
        return Reference::Color;
    if (oneOf(word, kListWords))
        return Reference::List;
    return Reference::Other;
}

// A control word as it stands in the text: its letters, its number (with its sign) and the space
// that ends it, if any.
struct ControlWord {
    std::string_view letters;
    std::string_view number;
    bool space = false;
    std::size_t end = 0; ///< past the word
    int value = 0;
};

// The word that starts at `position` (just past its backslash); its letters are not empty.
ControlWord scanWord(std::string_view rtf, std::size_t position)
{
    ControlWord word;
    const std::size_t start = position;
    while (position < rtf.size() && isLetter(rtf[position]))
        ++position;
    word.letters = rtf.substr(start, position - start);
    const std::size_t numberStart = position;
    if (position < rtf.size() && rtf[position] == '-')
        ++position;
    const std::size_t digits = position;
    std::int64_t value = 0;
    while (position < rtf.size() && isDigit(rtf[position])) {
        value = std::min<std::int64_t>(value * 10 + (rtf[position] - '0'), 2147483647);
        ++position;
    }
    if (position == digits)
        position = numberStart; // a lone '-' is no part of the word
    word.number = rtf.substr(numberStart, position - numberStart);
    word.value = static_cast<int>(!word.number.empty() && word.number.front() == '-' ? -value : value);
    if (position < rtf.size() && rtf[position] == ' ') {
        word.space = true;
        ++position;
    }
    word.end = position;
    return word;
}

// Walks the text's control words: `onWord` sees each, `onBinary` each \bin's bytes; the text in
// between goes to `onText`.
template <typename OnWord, typename OnBinary, typename OnText>
void walk(std::string_view rtf, OnWord onWord, OnBinary onBinary, OnText onText)
{
    std::size_t position = 0;
    std::size_t pending = 0;
    while (position < rtf.size()) {
        if (rtf[position] != '\\') {
            ++position;
            continue;
        }
        if (position + 1 < rtf.size() && static_cast<unsigned char>(rtf[position + 1]) >= 0x80) {
            // A backslash before a byte past ASCII is a symbol no reader knows: it is left out, since
            // the byte written as \'hh would make the backslash a character.
            onText(rtf.substr(pending, position - pending));
            position += 2;
            pending = position;
            continue;
        }
        if (position + 1 >= rtf.size() || !isLetter(rtf[position + 1])) {
            // A control symbol: its character is no word's.
            position = std::min(rtf.size(), position + 2);
            continue;
        }
        onText(rtf.substr(pending, position - pending));
        const ControlWord word = scanWord(rtf, position + 1);
        position = word.end;
        if (word.letters == "bin") {
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(word.value, 0)),
                                                            rtf.size() - position);
            onBinary(rtf.substr(position, count));
            position += count;
        } else {
            onWord(word);
        }
        pending = position;
    }
    onText(rtf.substr(pending));
}

} // namespace

void forEachReference(std::string_view rtf, const std::function<void(Reference, int)>& found)
{
    walk(
        rtf,
        [&found](const ControlWord& word) {
            const Reference reference = referenceOf(word.letters);
            if (reference != Reference::Other && !word.number.empty())
                found(reference, word.value);
        },
        [](std::string_view) {}, [](std::string_view) {});
}

std::string renumbered(std::string_view rtf, const std::function<int(int)>& font, const std::function<int(int)>& color)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string result;
    result.reserve(rtf.size() + rtf.size() / 8);
    const auto text = [&result](std::string_view part) {
        for (const char byte : part) {
            const auto value = static_cast<unsigned char>(byte);
            if (value < 0x80) {
                result.push_back(byte);
            } else {
                result += "\\'";
                result.push_back(kHex[value >> 4]);
                result.push_back(kHex[value & 15]);
            }
        }
    };
    const auto word = [&result, &font, &color](const ControlWord& control) {
        const Reference reference = control.number.empty() ? Reference::Other : referenceOf(control.letters);
        if (reference == Reference::List)
            return;
        result.push_back('\\');
        result += control.letters;
        if (reference == Reference::Font)
            result += std::to_string(font(control.value));
        else if (reference == Reference::Color)
            result += std::to_string(color(control.value));
        else
            result += control.number;
        if (control.space)
            result.push_back(' ');
    };
    // Binary data is as good in hex wherever it may stand (in pictures); a space ends the word before it.
    const auto binary = [&result](std::string_view bytes) {
        result.push_back(' ');
        for (const char byte : bytes) {
            const auto value = static_cast<unsigned char>(byte);
            result.push_back(kHex[value >> 4]);
            result.push_back(kHex[value & 15]);
        }
    };
    walk(rtf, word, binary, text);
    return result;
}

bool sameParts(const DocumentParts& left, const DocumentParts& right)
{
    if (left.page != right.page || left.numbering != right.numbering || left.headers.size() != right.headers.size()
        || left.notes.size() != right.notes.size())
        return false;
    // Fonts and colours by what they are: their place among all the entries of either side.
    using FontKey = std::tuple<std::string, int, int>;
    using ColorKey = std::tuple<int, int, int>;
    std::map<FontKey, int> fontIds;
    std::map<ColorKey, int> colorIds;
    for (const DocumentParts* side : {&left, &right}) {
        for (const KeptFont& font : side->fonts)
            fontIds.emplace(FontKey{font.name, font.charset, font.pitchAndFamily}, 0);
        for (const KeptColor& entry : side->colors)
            colorIds.emplace(ColorKey{entry.red, entry.green, entry.blue}, 0);
    }
    int next = 0;
    for (auto& [key, id] : fontIds)
        id = next++;
    next = 1;
    for (auto& [key, id] : colorIds)
        id = next++;
    const auto canonical = [&](const DocumentParts& side, std::string_view rtf) {
        const auto font = [&](int number) {
            for (const KeptFont& entry : side.fonts)
                if (entry.number == number)
                    return fontIds[FontKey{entry.name, entry.charset, entry.pitchAndFamily}];
            return -1;
        };
        const auto color = [&](int number) {
            if (number <= 0)
                return 0;
            for (const KeptColor& entry : side.colors)
                if (entry.number == number)
                    return colorIds[ColorKey{entry.red, entry.green, entry.blue}];
            return 0;
        };
        return renumbered(rtf, font, color);
    };
    if (canonical(left, left.info) != canonical(right, right.info))
        return false;
    for (std::size_t index = 0; index < left.headers.size(); ++index) {
        if (left.headers[index].word != right.headers[index].word
            || canonical(left, left.headers[index].rtf) != canonical(right, right.headers[index].rtf))
            return false;
    }
    // Marks are numbers each reader gives anew: a note is where it stands in the text without them.
    std::size_t myMarks = 0;
    std::size_t theirMarks = 0;
    for (std::size_t index = 0; index < left.notes.size(); ++index) {
        const Note& mine = left.notes[index];
        const Note& theirs = right.notes[index];
        if (mine.position - myMarks != theirs.position - theirMarks || (mine.length > 0) != (theirs.length > 0)
            || canonical(left, mine.rtf) != canonical(right, theirs.rtf))
            return false;
        myMarks += mine.length;
        theirMarks += theirs.length;
    }
    return true;
}

} // namespace rtf::parts
