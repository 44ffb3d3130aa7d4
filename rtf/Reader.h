#pragma once

// The RTF reader: one pass over the bytes with an explicit group stack.

#include "CharFormatCache.h"
#include "Codepage.h"
#include "Keywords.h"
#include "Lexer.h"
#include "ReaderState.h"
#include "ReaderTables.h"
#include "Rtf.h"
#include "Words.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {

class Reader {
public:
    /// Reads `bytes`, which must start like RTF (see looksLikeRtf).
    Reader(std::string_view bytes, Diagnostics* diagnostics);
    /// The document; call once.
    Document read();

private:
    enum class Problem : std::uint32_t {
        DeepGroups = 1,
        LongWord = 2,
        Truncated = 4,
        AfterEnd = 8,
        ShortBinary = 16,
        ManyTabs = 32,
        FormatBudget = 64,
    };
    enum class Pending : std::uint8_t { None, ParagraphEnd };
    friend class FontTableReader;
    friend class ColorTableReader;
    friend class StyleSheetReader;
    friend class FieldInstructionReader;
    friend class PictureReader;
    friend class UnicodePairReader;
    friend class ListTableReader;
    friend class NumberingReader;

    struct CodePage {
        int number = 1252;
        const std::array<char16_t, 256>* table = nullptr;
        bool doubleByte = false;
        bool asciiIdentity = true; ///< printable ASCII bytes stand for themselves, so the fast scanner may copy them
    };
    struct FontEntry {
        SharedString name;
        int charset = 0;
        bool charsetGiven = false;
        int pitchAndFamily = 0;
        int faceCodePage = 0; ///< the code page the face itself fixes (symbol faces); 0 when the charset decides
    };
    struct Field {
        std::u16string instruction;
        int link = -2; ///< index into m_links, -1 when the field is no hyperlink, -2 before the instruction is read
        std::size_t textAtStart = 0; ///< the length of the text at \field
        std::u16string symbolFace;   ///< a SYMBOL field's \f face, empty for the result's
        int symbol = -1;             ///< a SYMBOL field's character code, -1 for other fields
        int symbolHalfPoints = 0;    ///< a SYMBOL field's \s size, 0 for the result's
        bool symbolUnicode = false;  ///< the code is a Unicode value (\u), not a byte in the face's code page
    };
    enum class NoteKind : std::uint8_t { Footnote, Endnote };
    enum class NumberFormat : std::uint8_t { Arabic, LowerLetter, UpperLetter, LowerRoman, UpperRoman, Symbols };
    struct TabSet {
        std::vector<TabStop> stops;
        std::size_t depth = 0; ///< group depth that created it; only that depth may change it in place
    };

    void report(Problem problem, std::string_view message);
    std::size_t depth() const { return m_stack.size(); }

    void readToken(char byte);
    void openGroup();
    void closeGroup();
    void closeDestinationGroup(Destination inner);
    void skipGroup();
    bool inBody() const;
    bool readBody();
    void readText();
    void readHex();
    void readControl();
    void setCharMember(int CharState::*member, CharFormatCache::KeyField field, int value);
    void applyCharWord(const CharWord& word, bool hasParameter, int parameter);
    void readControlSymbol(char symbol);
    void apply(Keyword keyword, bool hasParameter, int parameter);
    void applySyntaxWord(const Word& word);
    bool applyDocumentWord(const Word& word);
    bool applyFontWord(const Word& word);
    bool applyComplexWord(const Word& word);
    bool applyStyleWord(const Word& word);
    // The general path, by kind of word; each is true when it took the word.
    bool applyBreak(Keyword keyword);
    bool applyLayoutWord(const Word& word);
    bool applyNoteWord(const Word& word);
    // What the file holds besides its text (ReaderParts.cpp).
    bool applyPageWord(const Word& word);
    void keepGroup(Keyword keyword);
    void finishParts();
    void applyDestination(Keyword keyword);
    // Tables (ReaderTables.cpp).
    bool applyTableWord(const Word& word);
    void endCell(std::size_t level);
    void endRow(std::size_t level);
    void closeTable(std::size_t level);
    void tableParagraphEnded();
    void finishTables();
    TableColor tableColor(int index) const;
    std::size_t paragraphBeingRead() const;
    void enterDestination(Destination destination);
    DestinationReader* destinationReader() const { return m_destinations[static_cast<std::size_t>(m_state.destination)]; }

    void emitByte(std::uint8_t byte);
    [[gnu::cold, gnu::noinline]] void takeDestinationByte(std::uint8_t byte);
    void emitSymbol(char16_t character);
    void emitChar(char16_t character);
    void emitInFace(char16_t character, int font);
    void emitComplex(char16_t character);
    void flushBytes();

    const CodePage& codePage(int number);
    const CodePage& currentCodePage();
    const CodePage& fontCodePage(int number);
    int codePageForCharset(int charset, bool charsetGiven, bool faceName) const;
    void tablesChanged();

    void beginContent();
    void flushPending();
    void paragraphBreak();
    void pageBreak();
    void syncParagraph();
    void syncParagraphFormat(const ParagraphState& state);
    void syncChar();
    /// A character state's format index, with kCodedText when its text's bytes need the code page.
    std::uint32_t charFormatEntry(const CharState& state);
    static constexpr std::uint32_t kCodedText = 1u << 31;
    std::uint32_t internCharFormat(const CharState& state);
    std::uint32_t markFormatIndex();
    Color colorAt(int index) const;
    Color paragraphShading(const ParagraphState& state) const;
    void addTab(int position);

    void finishFont();
    void appendPicture(Picture picture, PictureRole role);
    void readInstruction(Field& field);
    int linkOf(Field& field);
    void finishField(Field& field);
    void emitNoteMark();
    void markEndnote();
    void readSymbolInstruction(Field& field);
    int addFont(std::u16string_view name);
    void applyStyle(const StyleProperties* style);
    const StyleProperties* restyle(int number);
    void resetCharacter();

    // Lists (ReaderLists.cpp).
    void numberParagraph(const ParagraphNumbering& numbering);
    void readListText();
    bool listParagraphAhead();
    void setListOf(const ParagraphState& state, ParagraphFormat& format) const;
    ListLevel levelText(ListLevel level, const LabelText& text, int font);

    const char* m_begin;
    const char* m_position;
    const char* m_end;
    Diagnostics* m_diagnostics;
    std::uint32_t m_reported = 0;

    Document m_document;
    DocumentBuilder m_builder;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    std::size_t m_overflow = 0; ///< groups opened past the depth cap; they share the innermost state

    FontTableReader m_fontTable{*this};
    ColorTableReader m_colorTable{*this};
    StyleSheetReader m_styleSheet{*this};
    FieldInstructionReader m_fieldInstruction{*this};
    PictureReader m_pictureReader{*this};
    std::size_t m_shapePictureEnd = 0; ///< the text's length after the last \shppict picture, or 0

    UnicodePairReader m_unicodePair{*this};
    ListTableReader m_listTable{*this, false};
    ListTableReader m_listOverrides{*this, true};
    NumberingReader m_numbering{*this};
    /// The reader of each destination but the document's text.
    std::array<DestinationReader*, kDestinationCount> m_destinations{};

    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    std::unordered_map<int, FontEntry> m_fonts;
    std::unordered_map<int, CodePage> m_codePages;
    /// The code page of each font number below 256, looked up when first needed; cleared when a table changes.
    std::array<const CodePage*, 256> m_pageOfFont{};

    int m_skip = 0; ///< fallback characters of the last \uN still to drop
    std::string m_pendingBytes; ///< double-byte text collected until the next control word or group
    int m_pendingCodePage = 0;
    bool m_awaitingTrail = false;

    bool m_fontOpen = false;
    int m_fontNumber = 0;
    FontEntry m_font;
    std::u16string m_fontName;

    std::vector<Color> m_colors;
    int m_nextAddedFont = -2; ///< the number of the next face added for a SYMBOL field; counts down
    std::unordered_map<std::string, int> m_facesByName; ///< the faces SYMBOL fields named, and their numbers

    std::vector<Field> m_fields;
    std::vector<SharedString> m_links;
    std::vector<TabSet> m_tabSets;
    bool m_tabsChanged = false;

    std::array<int, 2> m_noteNumbers{1, 1};                                  ///< the next footnote's and endnote's
    std::array<NumberFormat, 2> m_noteFormats{NumberFormat::Arabic, NumberFormat::LowerRoman};
    std::size_t m_markStart = 0; ///< where the last \chftn's mark starts in the text
    std::size_t m_markEnd = 0;   ///< and ends; equal when no mark waits for its note
    bool m_numberingTaken = false; ///< the first note kept gave the document's note numbering
    NoteNumbering m_markNumbering; ///< the numbering of the last \chftn's mark
    int m_markNumber = 1;          ///< the footnote number the last \chftn's mark took

    ParagraphState m_carried;      ///< members that groups closed in this paragraph set for it
    unsigned m_carriedFields = 0;  ///< which members of m_carried count
    std::size_t m_paragraphStart = 0; ///< the length of the text where the paragraph being read starts

    CharFormatCache m_charCache;
    bool m_charChanged = true;      ///< the character state may differ from the builder's format
    std::uint64_t m_charKey = 0;    ///< CharFormatCache::packed(m_state.character) while m_charKeyKnown
    bool m_charKeyKnown = false;
    bool m_asciiText = true;        ///< printable ASCII stands for itself in the synced state's code page
    bool m_paragraphChanged = true; ///< the paragraph state may differ from the paragraph's format
    ParagraphState m_syncedParagraph;
    bool m_syncedPageBreak = false;
    bool m_paragraphSynced = false;
    bool m_pageBreakPending = false; ///< a \page ended the previous paragraph
    Pending m_pending = Pending::None;
    TableReaderState m_tables;
    std::uint32_t m_pendingMarkFormat = 0;

    std::size_t m_formatBytes = 0;
    std::size_t m_formatBudget = 0;

    std::unordered_map<int, List> m_listDefinitions;         ///< the \listtable's lists by \listid
    std::unordered_map<int, std::uint32_t> m_listOfOverride; ///< 1 + the model list of each \ls number
    std::uint32_t m_numberingList = 0; ///< 1 + the model list the last \pn of body or bullet numbering gave
    std::uint32_t m_outlineList = 0;   ///< 1 + the model list of \pnlvlN outline numbering
    unsigned m_outlineLevels = 0;      ///< the levels of m_outlineList that a \pn has defined
    struct LookAhead {
        const char* end = nullptr; ///< where the last look ahead from a list label stopped
        bool list = false;         ///< it found a word that puts the paragraph in a list
        bool reset = false;        ///< it found a \pard before any such word
    };
    LookAhead m_lookAhead;
};

// Called before anything is added to the text: the paragraph end waiting for it, then the formats
// in force. Here, since the loop through the body calls it for every stretch of text.
inline void Reader::beginContent()
{
    if (m_pending != Pending::None)
        flushPending();
    syncParagraph();
    syncChar();
}

// Only after something may have changed the character state. Looking the state up costs less
// than comparing it with the last one, and an unchanged format starts no new run.
inline void Reader::syncChar()
{
    if (!m_charChanged)
        return;
    m_charChanged = false;
    if (!m_charKeyKnown) {
        m_charKey = CharFormatCache::packed(m_state.character);
        m_charKeyKnown = m_charKey != 0;
    }
    assert(!m_charKeyKnown || m_charKey == CharFormatCache::packed(m_state.character));
    const std::uint32_t* cached = m_charKeyKnown ? m_charCache.findPacked(m_charKey) : nullptr;
    const std::uint32_t entry = cached != nullptr ? *cached : charFormatEntry(m_state.character);
    m_builder.setCharFormatIndex(entry & ~kCodedText);
    m_asciiText = (entry & kCodedText) == 0;
    // After \dbch\f or \hich\f the text's bytes are read in that face's code page.
    if (m_state.textFont != kSameFont) [[unlikely]]
        m_asciiText = fontCodePage(m_state.textFont).asciiIdentity;
}

// A character word, from the body loop and from the general path alike.
inline void Reader::applyCharWord(const CharWord& word, bool hasParameter, int parameter)
{
    setCharMember(word.member, word.field, charWordValue(word, hasParameter, parameter));
}

// A format word of the body: the member set, and the packed key of the state kept up to date
// with it, so that finding the format after it reads no member back. A value too large for the
// key leaves the key to be packed again from the state.
inline void Reader::setCharMember(int CharState::*member, CharFormatCache::KeyField field, int value)
{
    m_state.character.*member = value;
    const std::uint64_t bits = std::uint64_t(static_cast<std::uint32_t>(value)) + field.bias;
    m_charKey = (m_charKey & ~field.mask()) | (bits << field.shift);
    m_charKeyKnown &= bits < (std::uint64_t{1} << field.width);
    m_charChanged = true;
}

} // namespace rtf
